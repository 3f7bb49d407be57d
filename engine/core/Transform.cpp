/*
 * Keeps a tree of transforms linked in both directions and derives world values from local ones.
 * Setters write a local value and mark the whole subtree dirty; the world matrix is rebuilt
 * through the parent chain when next read, while world rotation and scale are computed anew on
 * each call. Changes of parent or order edit the parent's child list or the scene's root list,
 * then raise the hierarchy version and notify components.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {

void NotifyParentChanged(Transform* t) {
    for (const auto& c : t->gameObject()->components())
        c->OnTransformParentChanged();
    for (Transform* child : t->children())
        NotifyParentChanged(child);
}

void NotifyChildrenChanged(Transform* t) {
    if (!t)
        return;
    for (const auto& c : t->gameObject()->components())
        c->OnTransformChildrenChanged();
}

// Gives the live list that holds t. Callers edit it in place, which is why the constness of
// children() is cast away.
std::vector<Transform*>& SiblingList(Transform* t) {
    return t->parent() ? const_cast<std::vector<Transform*>&>(t->parent()->children())
                       : t->gameObject()->scene()->rootsMutable();
}

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // IsChildOf is true for the transform itself too, so this rejects self-parenting as well as
    // longer cycles, which would make the upward walks endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Cannot make \"" + name() + "\" a child of its own descendant \"" +
                        parent->name() + "\"");
        return;
    }
    if (parent && parent->gameObject()->scene() != gameObject()->scene())
        return;
    // World values must be taken before the links change, because they are computed through the
    // old parent chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    Transform* oldParent = parent_;
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        gameObject()->scene()->RootRemove(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        gameObject()->scene()->RootAdd(this);
    }
    MarkWorldDirty();
    OnParentRectChanged();
    if (worldPositionStays) {
        Vector3 localPos = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        Quaternion localRot = parent_ ? parent_->rotation().inverse() * worldRot : worldRot;
        Vector3 localScale = worldScale;
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            // Per axis, a world scale of 6 under a parent scale of 2 gives a local 3. Where the
            // parent's axis is practically zero, the world value is kept instead of dividing.
            for (int i = 0; i < 3; ++i) {
                localScale[i] = std::fabs(ps[i]) > 1e-12f ? worldScale[i] / ps[i] : worldScale[i];
            }
        }
        localRotation_ = localRot;
        localScale_ = localScale;
        // Virtual, so a derived transform can take part; the dirty mark after it holds whatever
        // the override does.
        SetLocalPosition(localPos);
        MarkWorldDirty();
    }
    Scene* scene = gameObject()->scene();
    scene->RefreshObject(gameObject());
    scene->BumpHierarchyVersion();
    NotifyParentChanged(this);
    NotifyChildrenChanged(oldParent);
    NotifyChildrenChanged(parent_);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(const_cast<Transform*>(this));
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(this);
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    int from = static_cast<int>(it - list.begin());
    // The index is the final position: moving A to 2 in [A, B, C, D] first erases it, giving [B,
    // C, D], then inserts it for [B, C, A, D].
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to)
        return;
    list.erase(it);
    list.insert(list.begin() + to, this);
    gameObject()->scene()->BumpHierarchyVersion();
    NotifyChildrenChanged(parent_);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList(this).size()) - 1);
}

// Each step takes one name off the path and descends to the first child that matches, without
// trying later ones of the same name. Empty and "." parts are skipped, so "A//B" equals "A/B"; an
// empty path returns this transform, and ".." above a root gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (cur && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor)
            return true;
    }
    return false;
}

std::string Transform::GetPath() const {
    return GetPathFrom(nullptr);
}

// Collects names upwards, then joins them in reverse. An ancestor that is not on the chain is
// never met, so the path then starts at the root.
std::string Transform::GetPathFrom(const Transform* ancestor) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t && t != ancestor; t = t->parent_)
        chain.push_back(t);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty())
            out += '/';
        out += (*it)->name();
    }
    return out;
}

void Transform::SetLocalPosition(const Vector3& p) {
    SetLocalPositionRaw(p);
}

void Transform::SetLocalPositionRaw(const Vector3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores the rotations between levels, so it cannot express the
    // skew of a rotated child under an uneven scale.
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale_);
    return s;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return localToWorldMatrix().inverse().MultiplyPoint(p);
}

void Transform::MarkWorldDirty() {
    // Does not stop at a child that is already dirty, because its hasChanged may have been cleared
    // since and must be set again.
    worldDirty_ = true;
    hasChanged = true;
    for (Transform* c : children_)
        c->MarkWorldDirty();
}

// Children are pointed at this object, and it replaces the other at the same index in the parent's
// list, so sibling order holds. For a root, the scene's list is left to the caller.
void Transform::CopyStateFrom(Transform& other) {
    parent_ = other.parent_;
    children_ = other.children_;
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    worldDirty_ = true;
    for (Transform* c : children_)
        c->parent_ = this;
    if (parent_) {
        std::replace(parent_->children_.begin(), parent_->children_.end(), &other, this);
    }
}

}  // namespace engine
