#pragma once
// One listener of the event bus: the handler method, the object it is bound to (null for a
// free function) and the number of payload values it takes. Two entries are the same
// listener when they have the same object (identity), the same method and the same count.

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/StringFormat.h"

// Raised when a listener's parameter does not accept the value the event carries. It
// reaches the sender of the event, like any other failure of a listener.
class EventPayloadError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class Events {
  public:
    // The handler method: its type and its pointer value, compared byte for byte.
    struct Method {
        const std::type_info* type = nullptr;
        std::array<unsigned char, 16> bytes{};
        std::size_t size = 0;

        friend bool operator==(const Method& a, const Method& b) {
            const bool sameType =
                a.type == b.type || (a.type != nullptr && b.type != nullptr && *a.type == *b.type);
            return sameType && a.size == b.size &&
                   std::memcmp(a.bytes.data(), b.bytes.data(), a.size) == 0;
        }
    };

    using Invoker = void (*)(const Events& entry, std::span<const std::any> payload);

    Method info;
    void* Target = nullptr;
    std::int32_t ParamCount = 0;

    // Calls the handler on its object with the payload values as its arguments.
    void Trigger(std::span<const std::any> objList) const { invoke_(*this, objList); }

    friend bool operator==(const Events& a, const Events& b) {
        return a.Target == b.Target && a.info == b.info && a.ParamCount == b.ParamCount;
    }

    // Entry for a member function bound to `target`.
    template <class C, class Fn, class... P>
    static Events ForMember(C* target, Fn method) {
        Events e;
        e.info = MethodOf(method);
        e.Target = const_cast<void*>(static_cast<const void*>(target));
        e.ParamCount = static_cast<std::int32_t>(sizeof...(P));
        e.invoke_ = &InvokeMember<C, Fn, P...>;
        return e;
    }

    // Entry for a free function.
    template <class Fn, class... P>
    static Events ForFunction(Fn function) {
        Events e;
        e.info = MethodOf(function);
        e.Target = nullptr;
        e.ParamCount = static_cast<std::int32_t>(sizeof...(P));
        e.invoke_ = &InvokeFunction<Fn, P...>;
        return e;
    }

  private:
    template <class Fn>
    static Method MethodOf(Fn fn) {
        static_assert(sizeof(Fn) <= 16, "handler pointer too large");
        Method m;
        m.type = &typeid(Fn);
        m.size = sizeof(Fn);
        std::memcpy(m.bytes.data(), &fn, sizeof(Fn));
        return m;
    }

    template <class Fn>
    static Fn Restore(const Method& m) {
        Fn fn;
        std::memcpy(&fn, m.bytes.data(), sizeof(Fn));
        return fn;
    }

    // The value at `index` as the listener's parameter type P.
    template <class P>
    static decltype(auto) Unbox(std::span<const std::any> payload, std::size_t index) {
        using D = std::remove_cvref_t<P>;
        static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                      "event listeners take their values by value or by const reference");
        const std::any& value = payload[index];
        if constexpr (std::is_same_v<D, std::string_view>) {
            if (const auto* text = std::any_cast<std::string>(&value)) {
                return std::string_view(*text);
            }
            if (const auto* view = std::any_cast<std::string_view>(&value)) {
                return std::string_view(*view);
            }
            throw Mismatch(typeid(D), value, index);
        } else {
            if (const auto* typed = std::any_cast<D>(&value)) {
                return static_cast<const D&>(*typed);
            }
            throw Mismatch(typeid(D), value, index);
        }
    }

    static EventPayloadError Mismatch(const std::type_info& wanted, const std::any& value,
                                      std::size_t index) {
        const std::string carried = value.has_value()
                                        ? ZorviFramework::format_detail::TypeName(value.type())
                                        : std::string("nothing");
        return EventPayloadError("listener parameter " + std::to_string(index + 1) + " takes " +
                                 ZorviFramework::format_detail::TypeName(wanted) +
                                 " but the event carries " + carried);
    }

    template <class C, class Fn, class... P>
    static void InvokeMember(const Events& entry, std::span<const std::any> payload) {
        const Fn method = Restore<Fn>(entry.info);
        C* target = static_cast<C*>(entry.Target);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (target->*method)(Unbox<P>(payload, I)...);
        }
        (std::index_sequence_for<P...>{});
    }

    template <class Fn, class... P>
    static void InvokeFunction(const Events& entry, std::span<const std::any> payload) {
        const Fn function = Restore<Fn>(entry.info);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            function(Unbox<P>(payload, I)...);
        }
        (std::index_sequence_for<P...>{});
    }

    Invoker invoke_ = nullptr;
};
