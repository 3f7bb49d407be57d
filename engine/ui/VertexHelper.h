#pragma once
// The mesh a graphic builds for itself: vertices in the graphic's local units (origin at its
// pivot, y up) and triangles as vertex index triples.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv0;

    static UIVertex simpleVert() { return {}; }
};

class VertexHelper {
  public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vector3& position, const Color& color, const Vector2& uv0) {
        vertices_.push_back({position, color, uv0});
    }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // Four vertices in the order bottom-left, top-left, top-right, bottom-right: two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // Reads and replaces vertex i (out-of-range indices are ignored / give a default vertex).
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    std::vector<UIVertex>& vertices() { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

  private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
