#include "engine/platform/LazyLibrary.h"

#include <dlfcn.h>

#include "engine/backend/BackendLog.h"

namespace engine {

LazyLibrary::~LazyLibrary() {
    // Left open: code of the library (threads, exit handlers) may still run until the process
    // ends.
}

void* LazyLibrary::Symbol(const char* name) {
    std::call_once(once_, [this] {
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_.load() == nullptr) {
            const char* why = ::dlerror();
            backend_log::Error("cannot load " + soname_ + ": " + (why != nullptr ? why : "?"));
        }
    });
    void* handle = handle_.load();
    if (handle == nullptr) {
        return nullptr;
    }
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) {
        backend_log::Error(soname_ + " has no " + name);
    }
    return symbol;
}

bool LazyLibrary::opened() const {
    return handle_.load() != nullptr;
}

}  // namespace engine
