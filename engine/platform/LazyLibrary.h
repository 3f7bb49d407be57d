#pragma once
// A shared library opened on first use (dlopen) instead of at process start, so that a run
// that never needs it (a headless run never plays a sound; most runs never go online) does not
// pay for loading it and the libraries it depends on. A library that cannot be opened is
// reported once; its symbols are then null and the callers report that they cannot work.
#include <atomic>
#include <mutex>
#include <string>

namespace engine {

class LazyLibrary {
  public:
    explicit LazyLibrary(std::string soname) : soname_(std::move(soname)) {}
    ~LazyLibrary();
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name` in the library (opened now if it is not yet), or null.
    void* Symbol(const char* name);
    // `Symbol` as a pointer to a function of type F.
    template <class F>
    F* Function(const char* name) {
        return reinterpret_cast<F*>(Symbol(name));
    }
    // Whether the library has been opened (by a first use).
    bool opened() const;
    const std::string& soname() const { return soname_; }

  private:
    std::string soname_;
    std::once_flag once_;
    std::atomic<void*> handle_{nullptr};
};

}  // namespace engine
