/*
 * Shifts the vertices of the standard image mesh by offsets chosen by vertex index. The setters
 * store an offset and ask for a rebuild, which brings control to OnPopulateMesh; writing the
 * public fields directly asks for none.
 */
#include "ui/components/UISkewImage.h"

void UISkewImage::SetOffsetLeftButtom(const engine::Vector3& v) {
    offsetLeftButtom = v;
    SetAllDirty();
}

void UISkewImage::SetOffsetRightButtom(const engine::Vector3& v) {
    offsetRightButtom = v;
    SetAllDirty();
}

void UISkewImage::SetOffsetLeftTop(const engine::Vector3& v) {
    offsetLeftTop = v;
    SetAllDirty();
}

void UISkewImage::SetOffsetRightTop(const engine::Vector3& v) {
    offsetRightTop = v;
    SetAllDirty();
}

void UISkewImage::OnPopulateMesh(engine::VertexHelper& vh) {
    // Must run first, since the loop edits the vertices that the base class has produced.
    engine::Image::OnPopulateMesh(vh);
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        engine::UIVertex vertex;
        vh.PopulateUIVertex(vertex, i);
        const engine::Vector3& offset = i == 0   ? offsetLeftButtom
                                        : i == 1 ? offsetLeftTop
                                        : i == 2 ? offsetRightTop
                                                 : offsetRightButtom;
        vertex.position = vertex.position + offset;
        vh.SetUIVertex(vertex, i);
    }
}
