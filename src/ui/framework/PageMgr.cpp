/*
 * Keeps the pages of the interface in a registry that shares their ownership, and a back stack of
 * plain pointers for going back. Showing goes through ShowPage, which finds or registers the page,
 * to ShowResolved, which shows or refreshes it. Closing the top page takes it off the stack and,
 * through ShowTopAndHide, brings up the one beneath. Because the stack owns nothing, a page must
 * be taken off it before it is destroyed.
 */
#include "ui/framework/PageMgr.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
#include "ui/framework/UIRoot.h"

std::string PageMgr::TypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer is allocated with malloc, so the pointer releases it with std::free. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// ---- registry ---------------------------------------------------------------------------

std::shared_ptr<UIPage> PageMgr::Find(std::string_view key) {
    for (const Entry& e : m_allPages) {
        if (e.key == key) {
            return e.page;
        }
    }
    return nullptr;
}

bool PageMgr::Registered(const UIPage* page) {
    return std::any_of(m_allPages.begin(), m_allPages.end(),
                       [page](const Entry& e) { return e.page.get() == page; });
}

std::vector<std::string> PageMgr::Keys() {
    std::vector<std::string> keys;
    keys.reserve(m_allPages.size());
    for (const Entry& e : m_allPages) {
        keys.push_back(e.key);
    }
    return keys;
}

const std::vector<UIPage*>& PageMgr::BackStack() {
    return m_currentPageNodes;
}

void PageMgr::Clear() {
    // Open pages are hidden first, so that they let go of what they subscribed to (bus
    // listeners) before they are gone.
    const std::vector<Entry> open = m_allPages;
    // Runs over a copy, because hiding a page may change the registry.
    for (const Entry& e : open) {
        if (e.page->isActive()) {
            e.page->Hide();
        }
    }
    // Moved out first: a page's destructor leaves the back stack through Forget.
    std::vector<Entry> pages = std::move(m_allPages);
    m_allPages.clear();
    m_currentPageNodes.clear();
    m_registryCreated = false;
    // A change of version also stops an Update that is running, should a page call Clear from its
    // tick.
    ++m_registryVersion;
    // The copy in `open` still shares the pages, so those with no other owner are destroyed when
    // the function returns, with the registry and the stack already empty.
    pages.clear();
}

void PageMgr::Forget(const UIPage* page) {
    RemoveFromStack(page);
}

void PageMgr::RemoveFromStack(const UIPage* page) {
    // Only compares addresses and never reads the page, so it also works for one that is being
    // destroyed.
    std::erase(m_currentPageNodes, page);
}

// ---- show -------------------------------------------------------------------------------

void PageMgr::ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance) {
    ShowPage(pageName, std::move(pageInstance), nullptr, false, std::nullopt);
}

void PageMgr::ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance,
                       ShowCallback callback) {
    // Passing a callback through this overload selects the asynchronous show, even if the callback
    // is empty.
    ShowPage(pageName, std::move(pageInstance), std::move(callback), true, std::nullopt);
}

void PageMgr::ShowPage(const std::string& pageName, std::shared_ptr<UIPage> pageInstance,
                       ShowCallback callback, bool isAsync, std::optional<PageData> pageData) {
    if (pageName.empty() || pageInstance == nullptr) {
        Debuger::LogError("[UI] show page error with :" + pageName + " maybe null instance.");
        return;
    }
    m_registryCreated = true;
    std::shared_ptr<UIPage> page = Find(pageName);
    // A known key wins over the instance passed in: the registered page is shown and the new one
    // is not stored.
    if (page == nullptr) {
        page = std::move(pageInstance);
        // One entry per page object: a page shown again under its display name (after a close
        // of the top) keeps its first key, so it is ticked once per frame.
        if (!Registered(page.get())) {
            m_allPages.push_back({pageName, page});
            ++m_registryVersion;
        }
    }
    ShowResolved(page.get(), std::move(callback), isAsync, std::move(pageData));
}

void PageMgr::ShowResolved(UIPage* page, ShowCallback callback, bool isAsync,
                           std::optional<PageData> pageData) {
    // A page already on show is refreshed only if new data came with the call. The callback is not
    // run in this case, which ShowTopAndHide has to allow for.
    if (page->isActive()) {
        if (pageData.has_value()) {
            page->m_data = std::move(pageData);
            page->Refresh();
            EventManager::Trigger(EventEnum::OnPageRefresh, page);
        }
        return;
    }
    // Assigned even when empty, so data from an earlier show does not linger, and before Show so
    // that the page can read it.
    page->m_data = std::move(pageData);
    if (isAsync) {
        page->Show(std::move(callback));
    } else {
        page->Show();
    }
}

// ---- back stack -------------------------------------------------------------------------

void PageMgr::PopNode(UIPage* page) {
    if (page == nullptr) {
        Debuger::LogError("[UI] page popup is null.");
        return;
    }
    if (!page->CheckIfNeedBack()) {
        return;
    }
    // Removing first keeps a page on the stack at most once and moves it to the top: with A, B, C
    // on the stack, passing A gives B, C, A.
    RemoveFromStack(page);
    m_currentPageNodes.push_back(page);
}

void PageMgr::HideAndNotify(UIPage* page) {
    // Hidden before the event, so listeners find the page already closed.
    page->Hide();
    EventManager::Trigger(EventEnum::OnPageClose, page);
}

void PageMgr::ShowTopAndHide(UIPage* removed) {
    // The caller must have popped `removed` already and made sure that the stack is not empty.
    UIPage* top = m_currentPageNodes.back();
    top->ResolveName();
    // Shown again by its display name: a page registered under that name is the one shown.
    const std::shared_ptr<UIPage> registered = Find(top->name);
    UIPage* page = registered != nullptr ? registered.get() : top;
    // The page must also be inactive, because ShowResolved drops the callback for an active one
    // and the removed page would then stay visible.
    if (page->isAsyncUI && !page->isActive()) {
        // The removed page goes when the page beneath has been shown.
        std::weak_ptr<int> alive = removed->lifeToken_;
        ShowResolved(
            page,
            [removed, alive] {
                // The removed page may be destroyed while the other loads. The token then no
                // longer locks and the plain pointer is left alone.
                if (alive.lock()) {
                    HideAndNotify(removed);
                }
            },
            true, std::nullopt);
        return;
    }
    // An active page beneath is left as it is (a show without data changes nothing); the
    // removed page is hidden at once, also when the page beneath was built asynchronously.
    ShowResolved(page, nullptr, false, std::nullopt);
    HideAndNotify(removed);
}

void PageMgr::ClosePage() {
    // The last page on the stack cannot be closed this way. With A and B on the stack, B goes and
    // A is shown.
    if (m_currentPageNodes.size() < 2) {
        return;
    }
    UIPage* removed = m_currentPageNodes.back();
    m_currentPageNodes.pop_back();
    ShowTopAndHide(removed);
}

void PageMgr::ClosePage(UIPage* target) {
    if (target == nullptr) {
        return;
    }
    const auto inStack = std::find(m_currentPageNodes.begin(), m_currentPageNodes.end(), target);
    if (!target->isActive()) {
        // A page that is not on show only leaves the stack: nothing is hidden and no close event
        // is sent.
        if (inStack != m_currentPageNodes.end()) {
            m_currentPageNodes.erase(inStack);
        }
        return;
    }
    if (!m_currentPageNodes.empty() && m_currentPageNodes.back() == target) {
        m_currentPageNodes.pop_back();
        if (!m_currentPageNodes.empty()) {
            ShowTopAndHide(target);
            return;
        }
        // It was the only page on the stack, so there is nothing beneath to show.
        HideAndNotify(target);
        return;
    }
    // Closed from below the top, or without being on the stack: the top page stays as it is.
    if (target->CheckIfNeedBack()) {
        RemoveFromStack(target);
    }
    HideAndNotify(target);
}

// ---- ticks ------------------------------------------------------------------------------

void PageMgr::Update(float deltaTime) {
    const std::uint64_t version = m_registryVersion;
    for (std::size_t i = 0; i < m_allPages.size(); ++i) {
        // The entry is copied: a page's tick may register a new page.
        const std::shared_ptr<UIPage> page = m_allPages[i].page;
        if (page->isActive()) {
            page->Update(deltaTime);
        }
        // Checked after each page, since a tick may add or clear pages. The remaining pages miss
        // their tick in this frame, and the next call starts from the front again.
        if (m_registryVersion != version) {
            Debuger::Log(
                "Collection was modified; enumeration operation may not execute. (PageMgr.Update)");
            return;
        }
    }
}

void PageMgr::ResetLanguage() {
    // Copied so that a page may change the registry while it reloads its texts.
    const std::vector<Entry> pages = m_allPages;
    for (const Entry& e : pages) {
        if (e.page->isActive()) {
            e.page->ResetLanguage();
        }
    }
}

// Lists the active pages by layer, then by position among siblings, then by order of registration.
std::vector<std::string> PageMgr::ActivePageNames() {
    struct Drawn {
        int order;
        int sibling;
        std::size_t registry;
        std::string name;
    };
    std::vector<Drawn> drawn;
    UIRoot* root = UIRoot::Existing();
    for (std::size_t i = 0; i < m_allPages.size(); ++i) {
        UIPage* page = m_allPages[i].page.get();
        if (!page->isActive()) {
            continue;
        }
        // -1 puts pages without a transform, or whose parent is none of the layer roots, ahead of
        // those in a layer.
        int order = -1, sibling = -1;
        if (engine::Transform* t = page->transform.get()) {
            sibling = t->GetSiblingIndex();
            if (root != nullptr && t->parent() != nullptr) {
                for (UIType layer :
                     {UIType::Normal, UIType::Fixed, UIType::PopUp, UIType::Mask, UIType::Height}) {
                    if (root->LayerRoot(layer) == t->parent()) {
                        order = static_cast<int>(layer);
                    }
                }
            }
        }
        page->ResolveName();
        std::string shown = page->ClassName();
        drawn.push_back({order, sibling, i, std::move(shown)});
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
        // Within one layer, siblings 0 and 3 come out in that order. The registry index settles
        // ties, as it differs for each entry.
        return std::tie(a.order, a.sibling, a.registry) < std::tie(b.order, b.sibling, b.registry);
    });
    std::vector<std::string> names;
    names.reserve(drawn.size());
    for (Drawn& d : drawn) {
        names.push_back(std::move(d.name));
    }
    return names;
}
