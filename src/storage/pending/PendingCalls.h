#pragma once

// Minimal stand-in for a call into a part of the game that is not in the build yet: the page
// framework's language refresh. It does nothing until the page framework exists; then it
// forwards to PageMgr::ResetLanguage.

namespace pending {

// Asks the page framework to re-apply the texts of the open pages (PageMgr::ResetLanguage).
void ResetPagesLanguage();

}  // namespace pending
