/*
 * Gathers triangles into one shared vertex array and one shared index array, cut into batches in
 * drawing order. AddVertices returns where a mesh starts, and AddTriangles shifts the mesh's own
 * indices by that base.
 */
#include "engine/backend/DrawList.h"

namespace engine {

int DrawList::AddVertices(const SDL_Vertex* vertices, int vertexCount) {
    const int base = static_cast<int>(vertices_.size());
    if (vertexCount > 0) {
        vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    }
    return base;
}

void DrawList::AddTriangles(Texture2D* texture, int base, int vertexCount, const int* indices,
                            int indexCount) {
    // Drops an incomplete last triangle: 8 indices count as 6.
    const int whole = indexCount - indexCount % 3;
    if (vertexCount <= 0 || whole < 3) {
        return;
    }
    // A picture batch is never extended, so plain triangles after one open a new batch.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().picture != 0 ||
        batches_.back().group != group_) {
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0, 0, group_});
    }
    for (int i = 0; i < whole; ++i) {
        const int index = indices[i];
        // A mesh that names a vertex it does not have would make SDL drop the whole batch.
        indices_.push_back(index >= 0 && index < vertexCount ? base + index : base);
    }
    batches_.back().indexCount += whole;
}

void DrawList::Add(Texture2D* texture, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount < 3) {
        return;
    }
    const int base = AddVertices(vertices, vertexCount);
    AddTriangles(texture, base, vertexCount, indices, indexCount);
}

void DrawList::AddPicture(std::uint64_t picture, Texture2D* texture, const SDL_Vertex* vertices,
                          int vertexCount, const int* indices, int indexCount) {
    if (picture == 0 || vertexCount <= 0 || indexCount < 3) {
        return;
    }
    const int base = AddVertices(vertices, vertexCount);
    // Pushed with picture still 0, so that AddTriangles fills this batch; with the key already set
    // it would open another.
    batches_.push_back({texture, static_cast<int>(indices_.size()), 0, 0, group_});
    AddTriangles(texture, base, vertexCount, indices, indexCount);
    batches_.back().picture = picture;
}

}  // namespace engine
