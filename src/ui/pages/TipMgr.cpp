/*
 * Packs a message as type-erased values that TipView::TextOf unpacks by position and exact type: a
 * std::string first, then optional FormatArgs.
 */
#include "ui/pages/TipMgr.h"

#include "ui/framework/PageMgr.h"
#include "ui/pages/TipView.h"

TipMgr& TipMgr::GetInstance() {
    static TipMgr instance;
    return instance;
}

void TipMgr::ShowTips(const std::string& content) {
    list_.clear();
    list_.emplace_back(content);
    // The page gets a copy of the list.
    PageMgr::ShowPage<TipView>(PageData{std::any(list_)});
}

void TipMgr::ShowTips(const std::string& content, FormatArgs formatStr) {
    list_.clear();
    list_.emplace_back(content);
    list_.emplace_back(std::move(formatStr));
    PageMgr::ShowPage<TipView>(PageData{std::any(list_)});
}
