#pragma once
// Draws a DrawList on an SDL_Renderer (a window's or a software renderer on a surface).
// Keeps one device texture per Texture2D and re-uploads it when the picture was changed.
//
// SDL's software rasteriser (screenshots, windows without a graphics driver) works out texel
// positions in 32-bit integers: a large textured triangle overflows them and samples memory
// outside the picture, and each triangle rounds its own texel span, so the two halves of a
// quad disagree along their diagonal. On a software renderer, axis-aligned one-colour quads
// are therefore drawn as rectangles (SDL_RenderCopy / SDL_RenderFillRect) and every other
// triangle is cut into pieces small enough for those integers. Other untextured triangles are
// blended straight into the output's pixels where they can be (SurfaceTriangles.h); untextured
// axis-aligned quads whose colour changes only from top to bottom (the backdrop's gradient) are
// filled row by row: the rasteriser divides four times for every pixel of a triangle whose
// corners differ in colour.
// Opaque plain-colour shapes are drawn there without blending (the software blender fills a
// temporary surface per blended triangle).
//
// A picture batch (DrawList::AddPicture) on a software renderer is drawn directly in the frame it
// first appears or changes in; once it has held still for a frame it is drawn into a picture of
// the pixels it covers, in the output's pixel layout (at most an output's area of pictures a
// frame, so that the first frames stay quick), and that picture (kept in the output's own pixel
// format) is copied every frame as long as the batch's triangles, its texture and the output
// size stay the same. A picture with any pixel that is not opaque is not copied: its
// batch is drawn directly, so the frame looks the same either way. Other renderers draw picture
// batches directly (a graphics card draws the mesh faster than a picture could be made).
//
// A group (DrawList::SetGroup) on a software renderer: after its batches were drawn, the
// output pixels of the area they cover (with what lies beneath them) are read back and kept;
// in later frames that picture is copied in their place, without blending, as long as the
// group's triangles, textures and colours, everything drawn earlier in the frame over that
// area, the clear colour and the output size stay the same. A group that changes in two frames
// running (a tube being moved) is drawn directly until it holds still. Other renderers draw
// groups directly.
#include <SDL_pixels.h>
#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/resources/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Renderer {
  public:
    // Does not take ownership. `outputFormat`: the pixel format drawn into, when the renderer
    // has no window to ask (a software renderer on a surface).
    explicit Renderer(SDL_Renderer* renderer, Uint32 outputFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // The pixels a software renderer on a surface draws into, for drawing untextured triangles
    // straight into them (see SurfaceTriangles.h); a window's renderer finds its own.
    void SetOutputSurface(SDL_Surface* surface) { outputSurface_ = surface; }
    int OutputWidth() const;
    int OutputHeight() const;

    // Clears the output; the next Draw builds on this colour.
    void Clear(Rgba color);
    void Draw(const DrawList& list);
    // The device copy of a texture (uploaded on first use and after Apply()).
    SDL_Texture* DeviceTexture(Texture2D& texture);
    std::size_t deviceTextureCount() const { return cache_.size(); }
    // Pictures kept for picture batches, how often one was drawn anew and how often copied.
    std::size_t pictureCount() const { return pictures_.size(); }
    std::uint64_t pictureRedraws() const { return pictureRedraws_; }
    std::uint64_t pictureCopies() const { return pictureCopies_; }
    // Off: groups are drawn directly (to compare a frame with what it would be without them).
    void SetGroupsKept(bool kept) { groupsKept_ = kept; }
    // Groups kept, how often one's pixels were taken anew and how often they were copied.
    std::size_t groupCount() const { return groups_.size(); }
    std::uint64_t groupRedraws() const { return groupRedraws_; }
    std::uint64_t groupCopies() const { return groupCopies_; }

  private:
    struct Entry {
        std::weak_ptr<Texture2D> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    struct Picture {
        SDL_Texture* copy = nullptr;        // copied: the same pixels in the output's format
        SDL_Rect area{};                    // output pixels it covers
        std::vector<SDL_Vertex> triangles;  // what it was drawn from: three vertices each
        std::uint64_t sourceId = 0, sourceVersion = 0;
        int outputW = 0, outputH = 0;
        bool opaque = false;          // copied; otherwise its batch is drawn directly
        bool stale = true;            // not drawn from `triangles` yet
        bool used = false;            // by the current frame
        std::uint64_t changedAt = 0;  // frame of the last change (frames count from 1)
    };
    // Something drawn in this frame: the output pixels it may have changed, and what it was.
    struct Drawn {
        SDL_Rect area{};
        std::uint64_t signature = 0;
    };
    struct Group {
        SDL_Texture* texture = nullptr;
        SDL_Rect area{};              // output pixels it covers
        std::uint64_t key = 0;        // what they showed: the group and what lies beneath it
        bool kept = false;            // `texture` holds them
        bool used = false;            // by the current frame
        std::uint64_t changedAt = 0;  // frame of the last change (frames count from 1)
    };
    void ForgetDeadTextures();
    // Draws one batch; with `track`, notes what it drew for the groups drawn after it.
    void DrawOne(const DrawList& list, const DrawList::Batch& batch, bool track);
    // Draws the batches [begin, end) of one group.
    void DrawGroup(const DrawList& list, std::size_t begin, std::size_t end);
    // Reads the output pixels of `area` into the group's picture.
    void KeepGroup(Group& group, const SDL_Rect& area);
    void ForgetUnusedGroups();
    void DrawBatch(SDL_Texture* device, Texture2D* texture, const DrawList& list,
                   const DrawList::Batch& batch);
    void DrawPicture(SDL_Texture* device, Texture2D* texture, const DrawList& list,
                     const DrawList::Batch& batch);
    // A 1 x 1 opaque white texture, sampled like glyph pages (nearest): a graphics driver that
    // compiles a program for each pipeline state (Mesa's llvmpipe JIT-compiles its shaders)
    // then draws plain-colour shapes with the program of textured ones, texel x colour being
    // the colour. Null when it cannot be made.
    SDL_Texture* WhiteTexel();
    void RedrawPicture(Picture& picture, Texture2D* texture);
    // Draws the picture's triangles over transparent black and over opaque white and reads
    // both as ARGB8888; false when they cannot be drawn.
    bool DrawIntoPicture(const Picture& picture, Texture2D* texture, std::vector<Uint32>& overBlack,
                         std::vector<Uint32>& overWhite);
    // Keeps the opaque picture's pixels (read as ARGB8888) in `copy`; false when it cannot.
    bool KeepCopy(Picture& picture, const std::vector<Uint32>& pixels);
    void ForgetUnusedPictures();
    void DrawSoftware(SDL_Texture* device, const Texture2D* texture, const DrawList& list,
                      const DrawList::Batch& batch);
    // Draws triangles i and i + 1 of the batch as one rectangle when they form one.
    bool DrawAsRectangle(SDL_Texture* device, const Texture2D* texture, const SDL_Vertex* v[6]);
    // Fills `dst` (whose edges lie at `top` and `bottom`) with a vertical gradient.
    void FillGradientRows(const SDL_Rect& dst, float top, float bottom, SDL_Color atTop,
                          SDL_Color atBottom);
    void AddSplit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double limit,
                  int depth);
    void FlushTriangles(SDL_Texture* device);
    // The output's pixels when untextured triangles can be blended straight into them: a
    // software renderer drawing into its output (no picture or group being made), unscaled
    // and unclipped. Null otherwise (SDL draws them then).
    SDL_Surface* DirectSurface();
    SDL_Renderer* renderer_;
    SDL_Surface* outputSurface_ = nullptr;
    SDL_Surface* pendingSurface_ = nullptr;  // software path: pending_ goes straight into it
    bool software_ = false;
    SDL_Texture* white_ = nullptr;  // WhiteTexel()
    bool whiteFailed_ = false;
    Uint32 pictureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    Uint32 copyFormat_ = SDL_PIXELFORMAT_ARGB8888;  // of kept groups
    std::vector<SDL_Vertex> pending_;  // software path: triangles waiting for one geometry call
    SDL_Texture* pendingDevice_ = nullptr;  // ... drawn with this texture
    bool pendingOpaque_ = false;            // ... all opaque and without a texture
    std::vector<SDL_Vertex> gathered_;      // a picture batch's triangles this frame
    std::unordered_map<std::uint64_t, Picture> pictures_;
    std::uint64_t pictureRedraws_ = 0;
    std::uint64_t pictureCopies_ = 0;
    std::uint64_t frame_ = 0;        // Draw calls so far
    long long pictureArea_ = 0;      // pixels of the pictures made in the current Draw
    int outputW_ = 0, outputH_ = 0;  // of the current Draw
    bool groupsKept_ = true;
    bool cleared_ = false;  // Clear came after the last Draw, with this colour:
    Rgba clearColor_{};
    std::vector<Drawn> drawn_;
    std::unordered_map<std::uint64_t, Group> groups_;
    std::vector<Uint32> groupPixels_;
    std::uint64_t groupRedraws_ = 0;
    std::uint64_t groupCopies_ = 0;
    std::unordered_map<std::uint64_t, Entry> cache_;
};

}  // namespace engine
