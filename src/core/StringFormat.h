#pragma once
// Composite formatting in the style the game's texts and log lines are written in:
// "{0}", "{1,6}", "{2,-4}", "{0:N2}", "{0:D3}", "{{" and "}}".
//
// Supported format strings per value kind:
//   integers  D[n] N[n] F[n] X[n]/x[n] P[n] G, custom "0", "00.0", "#,##0.00"
//   floats    F[n] N[n] P[n] E[n] G R, custom "0.00", "#,##0.#"
//   others    printed plainly (an unknown format string prints the value plainly too)
// Invariant culture throughout ("," groups, "." decimals, True/False).
//
// Formatting never throws: a malformed item ("{x}", "{0", an index without a value) is
// copied to the output as written, so a bad log format can never take the game down.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace ZorviFramework {

// One value handed to a composite format.
class FormatArg {
  public:
    using Value = std::variant<std::nullptr_t, bool, long long, unsigned long long, float, double,
                               std::string_view, std::string>;

    FormatArg() : value_(nullptr) {}
    explicit FormatArg(Value value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }

  private:
    Value value_;
};

namespace format_detail {

template <class T>
concept HasToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept Streamable = requires(std::ostream& os, const T& t) {
    os << t;
};

template <class T>
concept Dereferenceable = requires(const T& t) {
    static_cast<bool>(t);
    *t;
};

// Readable name of a type ("ZorviFramework::GameLog"), used for values without a text form.
std::string TypeName(const std::type_info& type);

}  // namespace format_detail

class StringFormat {
  public:
    // Formats `format` with the given values.
    template <class... A>
    static std::string Format(std::string_view format, const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            return FormatArgs(format, {});
        } else {
            const std::array<FormatArg, sizeof...(A)> boxed{MakeArg(args)...};
            return FormatArgs(format, boxed);
        }
    }

    static std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

    // The plain text form of one value, as "{0}" would print it. An absent value (null
    // pointer, nullptr, empty handle) is the empty text.
    template <class T>
    static std::string ToText(const T& value) {
        return FormatArgs("{0}", std::array<FormatArg, 1>{MakeArg(value)});
    }

    // Boxes one value; the argument must outlive the returned box when it is a text.
    template <class T>
    static FormatArg MakeArg(const T& value) {
        using D = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<D, FormatArg>) {
            return value;
        } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
            return FormatArg(FormatArg::Value(nullptr));
        } else if constexpr (std::is_same_v<D, bool>) {
            return FormatArg(FormatArg::Value(value));
        } else if constexpr (std::is_same_v<D, char>) {
            return FormatArg(FormatArg::Value(std::string(1, value)));
        } else if constexpr (std::is_enum_v<D>) {
            return MakeArg(static_cast<std::underlying_type_t<D>>(value));
        } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
            return FormatArg(FormatArg::Value(static_cast<long long>(value)));
        } else if constexpr (std::is_integral_v<D>) {
            return FormatArg(FormatArg::Value(static_cast<unsigned long long>(value)));
        } else if constexpr (std::is_same_v<D, float>) {
            return FormatArg(FormatArg::Value(value));
        } else if constexpr (std::is_floating_point_v<D>) {
            return FormatArg(FormatArg::Value(static_cast<double>(value)));
        } else if constexpr (std::is_array_v<D> &&
                             std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, char>) {
            return FormatArg(FormatArg::Value(std::string_view(value)));
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            if (value == nullptr) {
                return FormatArg(FormatArg::Value(nullptr));
            }
            return FormatArg(FormatArg::Value(std::string_view(value)));
        } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
            return FormatArg(FormatArg::Value(std::string_view(value)));
        } else if constexpr (format_detail::HasToString<D>) {
            return FormatArg(FormatArg::Value(std::string(value.ToString())));
        } else if constexpr (std::is_pointer_v<D> || format_detail::Dereferenceable<D>) {
            // Pointers and pointer-like handles: absent reads as empty, otherwise the pointee.
            if (!value) {
                return FormatArg(FormatArg::Value(nullptr));
            }
            using Pointee = std::remove_cvref_t<decltype(*value)>;
            if constexpr (std::is_void_v<Pointee>) {
                std::ostringstream out;
                out << static_cast<const void*>(value);
                return FormatArg(FormatArg::Value(out.str()));
            } else {
                return FormatArg(FormatArg::Value(ToText(*value)));
            }
        } else if constexpr (format_detail::Streamable<D>) {
            std::ostringstream out;
            out << value;
            return FormatArg(FormatArg::Value(out.str()));
        } else {
            return FormatArg(FormatArg::Value(format_detail::TypeName(typeid(value))));
        }
    }
};

}  // namespace ZorviFramework
