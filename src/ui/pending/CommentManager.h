#pragma once
// Stand-in for the rating dialog's entry point until the rating dialog is built: GoToComment
// would show the rating page; here it only counts the requests.

namespace pending {

class CommentManager {
public:
    static CommentManager& Instance();
    void GoToComment();
    int requests() const { return requests_; }

private:
    CommentManager() = default;
    int requests_ = 0;
};

}  // namespace pending
