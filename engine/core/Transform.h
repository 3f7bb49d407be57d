// Position, rotation and scale of a GameObject and its place in the hierarchy (parent,
// children in sibling order). World values are cached and recomputed on demand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  public:
    Transform() = default;

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale (as far as a
    // scale/rotation mix allows); otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Relative path of names separated by "/" ("Top/PauseBtn"); inactive objects are found too.
    // ".." steps to the parent. Null when nothing matches.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Names from the root down, separated by "/".
    std::string GetPath() const;
    // Path of this transform relative to `ancestor` ("" for the ancestor itself).
    std::string GetPathFrom(const Transform* ancestor) const;

    // --- local values ---
    const Vector3& localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        SetLocalRotation(Quaternion::Euler(degrees));
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    // --- world values ---
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    // Set whenever this transform or an ancestor changes; cleared by whoever reads it.
    bool hasChanged = true;

  protected:
    friend class GameObject;
    friend class Scene;
    void MarkWorldDirty();
    void SetLocalPositionRaw(const Vector3& p);
    // Called after the parent changed (RectTransform recomputes its placement).
    virtual void OnParentRectChanged() {}
    void CopyStateFrom(Transform& other);  // used when a Transform becomes a RectTransform

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Matrix4x4 world_;
    mutable bool worldDirty_ = true;
};

}  // namespace engine
