#pragma once
// The registry of pages: one page object per page class, shown and closed by class, the
// per-frame tick and language changes forwarded to the pages that are open, and a back stack
// through which closing the top page shows the one beneath it again.
//
//   PageMgr::ShowPage<MainView>();
//   PageMgr::ShowPage<TipView>(PageData{std::any(list)});
//   PageMgr::ClosePage<RateView>();
//
// Showing a page never hides another one: pages of higher layers draw over lower ones and the
// pages beneath stay active. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/resources/Template.h"
#include "ui/framework/UIPage.h"

class PageMgr {
  public:
    using ShowCallback = UIPage::ShowCallback;
    // Loads a template for the asynchronous show: (resource path, completion). Nothing in the
    // game installs it; without it the asynchronous show loads through ResourceMgr.
    using AsyncLoadUI =
        std::function<void(const std::string& path, std::function<void(engine::TemplatePtr)>)>;

    PageMgr() = delete;

    static inline AsyncLoadUI delegateAsyncLoadUI;

    // The registry key of a page class: its name as the runtime prints it ("GameView").
    template <class T>
    static std::string PageKey() {
        return TypeName(typeid(T));
    }
    static std::string TypeName(const std::type_info& type);

    // ---- show --------------------------------------------------------------------------

    template <class T>
    static void ShowPage() {
        ShowPage<T>(nullptr, false, std::nullopt);
    }
    template <class T>
    static void ShowPage(PageData pageData) {
        ShowPage<T>(nullptr, false, std::optional<PageData>(std::move(pageData)));
    }
    template <class T>
    static void ShowPage(ShowCallback callback, bool isAsync, std::optional<PageData> pageData) {
        const std::string key = PageKey<T>();
        std::shared_ptr<UIPage> page = Find(key);
        if (page == nullptr) {
            page = std::make_shared<T>();
        }
        ShowPage(key, std::move(page), std::move(callback), isAsync, std::move(pageData));
    }
    static void ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance);
    static void ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance,
                         ShowCallback callback);
    static void ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance,
                         ShowCallback callback, bool isAsync, std::optional<PageData> pageData);

    // ---- close -------------------------------------------------------------------------

    template <class T>
    static void ClosePage() {
        if (std::shared_ptr<UIPage> page = Find(PageKey<T>())) {
            ClosePage(page.get());
        }
    }
    static void ClosePage(UIPage* target);
    // Closes the top of the back stack (needs at least two pages on it).
    static void ClosePage();

    // Puts a page on top of the back stack (when it takes part in it).
    static void PopNode(UIPage* page);

    // ---- ticks -------------------------------------------------------------------------

    // Calls Update on every registered page that is active, in registry order.
    static void Update(float deltaTime);
    // Calls ResetLanguage on every registered page that is active.
    static void ResetLanguage();

    // ---- look-up -----------------------------------------------------------------------

    // The registered page of a key, or null.
    static std::shared_ptr<UIPage> Find(std::string_view key);
    template <class T>
    static T* GetPage() {
        return dynamic_cast<T*>(Find(PageKey<T>()).get());
    }
    // Registry keys in registry order.
    static std::vector<std::string> Keys();
    // Display names (or keys when a page has none) of the active pages in drawing order:
    // by layer, then by their place among the layer's children.
    static std::vector<std::string> ActivePageNames();
    // The back stack, bottom first.
    static const std::vector<UIPage*>& BackStack();

    // Forgets every page and the back stack (a new session, and tests). Open pages are hidden
    // first (their Hide runs), so they can unsubscribe from the event bus.
    static void Clear();

  private:
    friend class UIPage;
    struct Entry {
        std::string key;
        std::shared_ptr<UIPage> page;
    };
    // Steps 3 and 4 of a show, for a page already resolved from the registry.
    static void ShowResolved(UIPage* page, ShowCallback callback, bool isAsync,
                             std::optional<PageData> pageData);
    // Shows the new top after a close and hides `removed` (at once, or when an asynchronous
    // show completes).
    static void ShowTopAndHide(UIPage* removed);
    static void HideAndNotify(UIPage* page);
    static bool Registered(const UIPage* page);
    // A page going away leaves the back stack.
    static void Forget(const UIPage* page);
    static void RemoveFromStack(const UIPage* page);

    static inline std::vector<Entry> m_allPages;
    static inline bool m_registryCreated = false;
    static inline std::vector<UIPage*> m_currentPageNodes;
    static inline std::uint64_t m_registryVersion = 0;
};
