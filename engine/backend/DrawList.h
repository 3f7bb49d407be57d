#pragma once
// One frame's interface drawing: coloured, optionally textured triangles in screen pixels
// (origin top-left), in drawing order. Consecutive triangles with the same texture share a
// batch, and each batch is one SDL_RenderGeometry call. A picture batch holds the triangles of
// one still mesh that the renderer draws once into a picture of its own and then copies.
// Batches may belong to a group (SetGroup): consecutive batches of one group are a part of the
// screen that the renderer may keep as it came out and copy while nothing in it changes.
#include <SDL_render.h>

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

class DrawList {
  public:
    // A corner of a triangle: screen position, colour, texture coordinate.
    using Vertex = SDL_Vertex;

    struct Batch {
        Texture2D* texture = nullptr;  // null: plain colour
        int firstIndex = 0;
        int indexCount = 0;
        // Non-zero: a picture batch, its picture kept by the renderer under this key.
        std::uint64_t picture = 0;
        // Non-zero: the group the batch belongs to (see SetGroup).
        std::uint64_t group = 0;
    };

    void Clear() {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
        group_ = 0;
    }

    // The group of the triangles added from now on (0: none). A group's batches follow each
    // other; one key per group and frame (e.g. the instance id of the object it stands for).
    void SetGroup(std::uint64_t group) { group_ = group; }

    // Appends triangles; `indices` count from the first of `vertices`.
    void Add(Texture2D* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
             int indexCount);
    // The same in two steps, for meshes whose parts use different textures: the vertices once,
    // then each part's triangles (indices count from `base`, the value AddVertices returned).
    int AddVertices(const SDL_Vertex* vertices, int vertexCount);
    void AddTriangles(Texture2D* texture, int base, int vertexCount, const int* indices,
                      int indexCount);

    // Appends the triangles as a batch of their own, drawn through the picture kept under
    // `picture` (non-zero; one key per mesh, e.g. its graphic's instance id).
    void AddPicture(std::uint64_t picture, Texture2D* texture, const SDL_Vertex* vertices,
                    int vertexCount, const int* indices, int indexCount);

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::uint64_t group_ = 0;
};

}  // namespace engine
