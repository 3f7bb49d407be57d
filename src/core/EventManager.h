#pragma once
// The process-wide event bus: string-keyed publish/subscribe with synchronous dispatch.
// Screens, the level controller and the services talk through it without holding each
// other. Event names are the constants of EventEnum.
//
//   EventManager::Add(EventEnum::CanAddTube, this, &GameView::RefreshAddTubeState);
//   EventManager::Trigger(EventEnum::CanAddTube, true);
//   EventManager::Remove(EventEnum::CanAddTube, this, &GameView::RefreshAddTubeState);
//
// Rules:
// - Listeners are matched by object, method and parameter count; a trigger reaches only the
//   listeners whose parameter count equals the number of values it carries.
// - No duplicate check: a handler added twice runs twice; Remove takes every copy.
// - Dispatch walks the live list, re-reading its length at every step: a listener added to
//   the same name during dispatch runs later in that dispatch.
// - A name once used stays known, with an empty list when all its listeners are gone.
// - A null handler throws std::invalid_argument; a listener whose parameter type does not
//   accept the payload throws EventPayloadError; exceptions of listeners reach the sender
//   and stop the dispatch. Main thread only; no lock.

#include <any>
#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/EventEnum.h"
#include "core/Events.h"

class EventManager {
  public:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using FuncMap = std::unordered_map<std::string, std::vector<Events>, KeyHash, std::equal_to<>>;

    EventManager() = delete;

    // Every known name and its listeners, in the order they were added.
    static const FuncMap& FuncDict() { return Dict(); }

    // ---- Add ---------------------------------------------------------------------------

    template <class T, class C, class R, class... P>
    requires(sizeof...(P) <= 4 && std::is_base_of_v<C, T>) static void Add(std::string_view key,
                                                                           T* target,
                                                                           R (C::*method)(P...)) {
        AddEntry(key, MemberEntry<C, R (C::*)(P...), P...>(target, method, "Add"));
    }
    template <class T, class C, class R, class... P>
    requires(sizeof...(P) <= 4 &&
             std::is_base_of_v<C, T>) static void Add(std::string_view key, const T* target,
                                                      R (C::*method)(P...) const) {
        AddEntry(key, MemberEntry<const C, R (C::*)(P...) const, P...>(target, method, "Add"));
    }
    template <class R, class... P>
    requires(sizeof...(P) <= 4) static void Add(std::string_view key, R (*function)(P...)) {
        AddEntry(key, FunctionEntry<R (*)(P...), P...>(function, "Add"));
    }

    // ---- Remove ------------------------------------------------------------------------

    template <class T, class C, class R, class... P>
    requires(sizeof...(P) <= 4 &&
             std::is_base_of_v<C, T>) static void Remove(std::string_view key, T* target,
                                                         R (C::*method)(P...)) {
        RemoveEntry(key, MemberEntry<C, R (C::*)(P...), P...>(target, method, "Remove"));
    }
    template <class T, class C, class R, class... P>
    requires(sizeof...(P) <= 4 &&
             std::is_base_of_v<C, T>) static void Remove(std::string_view key, const T* target,
                                                         R (C::*method)(P...) const) {
        RemoveEntry(key,
                    MemberEntry<const C, R (C::*)(P...) const, P...>(target, method, "Remove"));
    }
    template <class R, class... P>
    requires(sizeof...(P) <= 4) static void Remove(std::string_view key, R (*function)(P...)) {
        RemoveEntry(key, FunctionEntry<R (*)(P...), P...>(function, "Remove"));
    }

    // ---- Trigger -----------------------------------------------------------------------

    // Boxes the values in argument order (texts as std::string) and dispatches them.
    template <class... A>
    requires(sizeof...(A) <= 4) static void Trigger(std::string_view key, A&&... values) {
        if constexpr (sizeof...(A) == 0) {
            TriggerFinal(key, {});
        } else {
            std::array<std::any, sizeof...(A)> objlist{Box(std::forward<A>(values))...};
            TriggerFinal(key, objlist);
        }
    }

    // The shared dispatch step.
    static void TriggerFinal(std::string_view key, std::span<const std::any> objlist);

  private:
    static FuncMap& Dict();
    static void AddEntry(std::string_view key, const Events& entry);
    static void RemoveEntry(std::string_view key, const Events& entry);
    [[noreturn]] static void NullHandler(const char* operation);

    template <class C, class Fn, class... P, class T>
    static Events MemberEntry(T* target, Fn method, const char* operation) {
        if (target == nullptr || method == nullptr) {
            NullHandler(operation);
        }
        return Events::ForMember<C, Fn, P...>(static_cast<C*>(target), method);
    }

    template <class Fn, class... P>
    static Events FunctionEntry(Fn function, const char* operation) {
        if (function == nullptr) {
            NullHandler(operation);
        }
        return Events::ForFunction<Fn, P...>(function);
    }

    template <class A>
    static std::any Box(A&& value) {
        using D = std::decay_t<A>;
        if constexpr (std::is_array_v<std::remove_reference_t<A>>) {
            return std::any(std::string(value));
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            return std::any(value != nullptr ? std::string(value) : std::string());
        } else if constexpr (std::is_same_v<D, std::string_view>) {
            return std::any(std::string(value));
        } else {
            return std::any(D(std::forward<A>(value)));
        }
    }
};
