/*
 * Appends quads to a mesh as two indexed triangles and gives bounds-checked access to single
 * vertices.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    const int start = currentVertCount();
    for (const UIVertex& v : quad) {
        vertices_.push_back(v);
    }
    // With four vertices already present, start is 4: triangles 4, 5, 6 and 6, 7, 4.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i >= 0 && i < currentVertCount()) {
        vertex = vertices_[i];
    }
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i >= 0 && i < currentVertCount()) {
        vertices_[i] = vertex;
    }
}

}  // namespace engine
