/*
 * Keeps one process-wide count of rating requests, which is logged on and never reset.
 */
#include "ui/pending/CommentManager.h"

#include "diagnostics/Debuger.h"

namespace pending {

CommentManager& CommentManager::Instance() {
    static CommentManager instance;
    return instance;
}

void CommentManager::GoToComment() {
    ++requests_;
    Debuger::Log("GoToComment()");
}

}  // namespace pending
