#include "storage/pending/PendingCalls.h"

namespace pending {

void ResetPagesLanguage() {
    // The page framework (PageMgr::ResetLanguage) is not in the build yet.
}

}  // namespace pending
