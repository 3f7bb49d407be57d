/*
 * Creates its component on a scene object when the handle is empty, and opens RateView through
 * PageMgr when asked for the rating dialog.
 */
#include "ui/pages/CommentManager.h"

#include "engine/core/GameObject.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/RateView.h"

CommentManager* CommentManager::Instance() {
    if (!_instance) {
        if (engine::GameObject* go = engine::GameObject::Create(ObjectName)) {
            _instance = go->AddComponent<CommentManager>();
        }
    }
    return _instance.get();
}

void CommentManager::GoToComment() {
    PageMgr::ShowPage<RateView>();
}
