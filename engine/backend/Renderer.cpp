// Index: helpers for triangles, colours and picture formats (top); the renderer's life and
// output size; Draw / DrawOne / DrawGroup and the kept picture groups (KeepGroup,
// ForgetUnusedGroups); DrawBatch and the white texel; pictures drawn directly or into a kept copy
// (DrawPicture, DrawIntoPicture, RedrawPicture, KeepCopy, ForgetUnusedPictures); the software
// path (DrawSoftware, DrawAsRectangle, AddSplit, FlushTriangles).

#include "engine/backend/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/backend/BackendLog.h"
#include "engine/backend/SurfaceTriangles.h"

namespace engine {

namespace {

// The software rasteriser multiplies a triangle's doubled area in half pixels by a texel
// coordinate (or a colour channel) in an int; keep that product at a quarter of the range.
constexpr double kSoftwareProductLimit = 536870912.0;  // 2^29
// Guards against endless cutting of absurd coordinates: at most 4^8 pieces per triangle.
constexpr int kMaxSplitDepth = 16;

// The doubled area as the rasteriser computes it: pixel coordinates cut to whole numbers, then
// counted in half pixels.
double RasterArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // A coordinate of 10.9 counts as 10, then as 20 half pixels. The products are taken in double,
    // so measuring an oversized triangle does not itself overflow.
    auto fixed = [](float v) { return std::trunc(static_cast<double>(v)) * 2.0; };
    const double ax = fixed(a.position.x), ay = fixed(a.position.y);
    const double bx = fixed(b.position.x), by = fixed(b.position.y);
    const double cx = fixed(c.position.x), cy = fixed(c.position.y);
    return std::abs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
}

// Gives the same vertex whichever end comes first, which lets two triangles sharing an edge cut it
// at one point. Position, colour and texture coordinates are all halved, so the pieces interpolate
// as the whole did.
SDL_Vertex Midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Uint8 operands are added as int, so the sum cannot wrap; a half rounds up, e.g. 10 and 13
    // give 24 / 2 = 12.
    auto mid = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return SDL_Vertex{
        {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
        {mid(a.color.r, b.color.r), mid(a.color.g, b.color.g), mid(a.color.b, b.color.b),
         mid(a.color.a, b.color.a)},
        {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

// The square root is left out because AddSplit only compares lengths with one another.
float SquaredLength(const SDL_Vertex& a, const SDL_Vertex& b) {
    const float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
    return dx * dx + dy * dy;
}

// Alpha counts too: DrawAsRectangle uses one colour and one alpha for the whole rectangle.
bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Opaque(const SDL_Vertex& v) {
    return v.color.a == 255;
}

// A picture's pixel format: the output's, so that blending into it computes what blending into
// the output would; with an alpha channel added where the output has none, to see whether the
// picture came out opaque.
Uint32 PictureFormat(Uint32 output) {
    // The RGB888 and BGR888 formats already take four bytes a pixel with one unused, so the
    // matching format with alpha keeps each colour channel in its place. Formats not listed, the
    // unknown one included, fall back to ARGB8888.
    switch (output) {
        case SDL_PIXELFORMAT_RGB888:
            return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_BGR888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
            return output;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

// Signatures of what was drawn: a 64-bit mix of the values that decide it.
std::uint64_t Mix(std::uint64_t seed, std::uint64_t value) {
    // The seed and the value enter differently, so mixing a then b generally differs from b then
    // a: the order of draws is part of a signature. Unsigned arithmetic wraps, which is intended
    // here. Equal signatures are taken as equal content without comparing the content itself.
    std::uint64_t z = seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Each half goes through a 32-bit unsigned type first, so a negative b does not spread its sign
// over a: Pack(1, -1) is 0x00000001FFFFFFFF.
std::uint64_t Pack(int a, int b) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 |
           static_cast<std::uint32_t>(b);
}

std::uint64_t Pack(const SDL_Rect& r) {
    return Mix(Pack(r.x, r.y), Pack(r.w, r.h));
}

// What a batch draws (its texture as it is now, its triangles, colours and texture
// coordinates), and the output pixels it may change: its vertices' bounds widened by a pixel,
// within the output.
struct Summary {
    // Stays empty when the batch has no indices or no finite vertex; an empty area intersects
    // nothing, so such a batch never affects a group's key.
    SDL_Rect area{};
    std::uint64_t signature = 0;
};

// Works from the vertices the batch's indices span, lo to hi, rather than from the whole list, so
// a change elsewhere in the list leaves this batch's signature alone.
Summary Summarise(const DrawList& list, const DrawList::Batch& batch, int outW, int outH) {
    const int* indices = list.indices().data() + batch.firstIndex;
    int lo = INT_MAX, hi = -1;
    for (int i = 0; i < batch.indexCount; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    // The signature is built in steps: picture number and index count, then the texture's id,
    // version and filter, then the indices, then the raw vertex bytes.
    Summary s;
    s.signature = Mix(batch.picture, static_cast<std::uint64_t>(batch.indexCount));
    if (batch.texture != nullptr) {
        s.signature = Mix(Mix(s.signature, batch.texture->id()), batch.texture->version());
        s.signature = Mix(s.signature, static_cast<std::uint64_t>(batch.texture->filter));
    }
    // With no indices the loop leaves lo at INT_MAX and hi at -1; going on would form a pointer
    // and a count from those.
    if (hi < lo) {
        return s;
    }
    for (int i = 0; i < batch.indexCount; ++i) {
        // Indices count from lo, so the same mesh keeps its signature when batches before it grow
        // and shift its place in the list. For example 40, 41, 42 and 70, 71, 72 both mix in 0, 1,
        // 2.
        s.signature = Mix(s.signature, static_cast<std::uint64_t>(indices[i] - lo));
    }
    const SDL_Vertex* v = list.vertices().data() + lo;
    const std::size_t count = static_cast<std::size_t>(hi - lo) + 1;
    // Hashes the bytes of the vertices lo to hi, those between them that no index names included;
    // a change there costs a needless redraw but no wrong picture.
    s.signature = Mix(s.signature, std::hash<std::string_view>{}(std::string_view(
                                       reinterpret_cast<const char*>(v), count * sizeof(*v))));
    // The bounds start inside out, so the first finite vertex sets all four. Vertices with an
    // infinite or NaN coordinate are passed over.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = v[i].position.x, y = v[i].position.y;
        if (std::isfinite(x) && std::isfinite(y)) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (!(minX <= maxX && minY <= maxY)) {
        return s;
    }
    // Clamps while still in double, because converting a value beyond the int range to int is
    // undefined.
    auto clamp = [](double v, int size) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(size)));
    };
    // With minX 10.4 and maxX 20.2 the area runs from 9 to 22: rounded outwards to 10 and 21, then
    // a pixel more on each side. A batch wholly off one side ends with both edges equal and so an
    // empty area.
    const int x0 = clamp(std::floor(minX) - 1, outW), x1 = clamp(std::ceil(maxX) + 1, outW);
    const int y0 = clamp(std::floor(minY) - 1, outH), y1 = clamp(std::ceil(maxY) + 1, outH);
    s.area = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return s;
}

// A kept group's pixel format: the output's own where it has four bytes a pixel, so that
// copying a group is a plain copy of its rows.
Uint32 CopyFormat(Uint32 output) {
    // KeepGroup and KeepCopy hold pixels in Uint32 buffers with rows of width * 4 bytes, so any
    // format not known to have four bytes a pixel must give way to ARGB8888.
    if (output != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(output) &&
        SDL_BYTESPERPIXEL(output) == 4) {
        return output;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// Takes the pointer by reference and clears it, so a second call does nothing and later null tests
// see that the texture is gone.
void Destroy(SDL_Texture*& texture) {
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
}

}  // namespace

// With a null renderer the members keep their defaults. Otherwise blending is switched on here,
// and the drawing code below restores that mode whenever it changes it.
Renderer::Renderer(SDL_Renderer* renderer, Uint32 outputFormat) : renderer_(renderer) {
    if (renderer_ != nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        software_ =
            SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The window is asked only when the caller names no format. A renderer without a window
        // leaves the format unknown, and both formats below then become ARGB8888.
        if (outputFormat == SDL_PIXELFORMAT_UNKNOWN) {
            if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
                outputFormat = SDL_GetWindowPixelFormat(window);
            }
        }
        pictureFormat_ = PictureFormat(outputFormat);
        copyFormat_ = CopyFormat(outputFormat);
    }
}

Renderer::~Renderer() {
    for (auto& [id, entry] : cache_) {
        SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, picture] : pictures_) {
        Destroy(picture.copy);
    }
    for (auto& [key, group] : groups_) {
        Destroy(group.texture);
    }
    Destroy(white_);
}

// Zero when SDL cannot tell the size, since w is then left untouched.
int Renderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::Clear(Rgba color) {
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    // Tells the next Draw that the output beneath its batches is this one colour; Draw resets the
    // flag, so a Clear counts for a single Draw.
    cleared_ = true;
    clearColor_ = color;
}

// Entries hold their Texture2D weakly, so the cache does not keep a picture alive; the device copy
// goes at the next Draw after the last owner lets go.
void Renderer::ForgetDeadTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* Renderer::DeviceTexture(Texture2D& texture) {
    auto it = cache_.find(texture.id());
    if (it == cache_.end()) {
        std::weak_ptr<Texture2D> owner = texture.weak_from_this();
        if (owner.expired()) {
            backend_log::Error("a texture that no shared pointer owns cannot be drawn");
            return nullptr;
        }
        SDL_Texture* device =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              texture.width(), texture.height());
        if (device == nullptr) {
            backend_log::Error(std::string("cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
        it = cache_.emplace(texture.id(), Entry{owner, device, 0}).first;
    }
    Entry& entry = it->second;
    if (entry.version != texture.version()) {
        SDL_SetTextureScaleMode(entry.texture, texture.filter == Texture2D::Filter::Point
                                                   ? SDL_ScaleModeNearest
                                                   : SDL_ScaleModeLinear);
        // Only the rows changed since the copy was made, when the texture still knows them.
        const std::optional<Texture2D::Rows> rows = texture.ChangedSince(entry.version);
        if (!rows) {
            SDL_UpdateTexture(entry.texture, nullptr, texture.data(), texture.pitch());
        } else if (rows->count > 0) {
            const SDL_Rect area{0, rows->top, texture.width(), rows->count};
            SDL_UpdateTexture(
                entry.texture, &area,
                texture.data() + static_cast<std::size_t>(rows->top) * texture.pitch(),
                texture.pitch());
        }
        entry.version = texture.version();
    }
    return entry.texture;
}

void Renderer::Draw(const DrawList& list) {
    ++frame_;
    pictureArea_ = 0;
    ForgetDeadTextures();
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    const bool track = software_ && groupsKept_;
    drawn_.clear();
    if (track) {
        // Beneath everything: the clear colour, or without a Clear whatever the output held,
        // which no other frame can be sure to match.
        const Rgba c = clearColor_;
        const std::uint64_t base =
            cleared_ ? Mix(1, Pack(c.r << 8 | c.g, c.b << 8 | c.a)) : Mix(2, frame_);
        drawn_.push_back({{0, 0, outputW_, outputH_}, base});
    }
    cleared_ = false;
    const auto& batches = list.batches();
    for (std::size_t i = 0; i < batches.size();) {
        std::size_t end = i + 1;
        if (batches[i].group != 0) {
            while (end < batches.size() && batches[end].group == batches[i].group) {
                ++end;
            }
            DrawGroup(list, i, end);
        } else {
            DrawOne(list, batches[i], track);
        }
        i = end;
    }
    ForgetUnusedPictures();
    ForgetUnusedGroups();
}

// Draws one batch and, when track is set, records its area and signature for the groups that come
// after it. A batch whose texture cannot be made is skipped and not recorded, as it changes no
// pixel.
void Renderer::DrawOne(const DrawList& list, const DrawList::Batch& batch, bool track) {
    SDL_Texture* device = batch.texture != nullptr ? DeviceTexture(*batch.texture) : nullptr;
    if (batch.texture != nullptr && device == nullptr) {
        return;
    }
    if (batch.picture != 0) {
        DrawPicture(device, batch.texture, list, batch);
    } else {
        DrawBatch(device, batch.texture, list, batch);
    }
    if (track) {
        const Summary s = Summarise(list, batch, outputW_, outputH_);
        drawn_.push_back({s.area, s.signature});
    }
}

// Draws the batches begin to end - 1, or copies the output kept from an earlier frame when nothing
// that decides those pixels has changed.
void Renderer::DrawGroup(const DrawList& list, std::size_t begin, std::size_t end) {
    const auto& batches = list.batches();
    if (!software_ || !groupsKept_) {
        for (std::size_t i = begin; i < end; ++i) {
            DrawOne(list, batches[i], false);
        }
        return;
    }
    // The content signature covers the batches in order, and the area is the union of theirs; both
    // are known before anything is drawn.
    std::uint64_t content = Mix(3, end - begin);
    SDL_Rect area{0, 0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        const Summary s = Summarise(list, batches[i], outputW_, outputH_);
        content = Mix(content, s.signature);
        SDL_UnionRect(&area, &s.area, &area);
    }
    Group& group = groups_[batches[begin].group];
    if (group.used || SDL_RectEmpty(&area)) {
        // A second part of the group in this frame, or a group outside the output.
        for (std::size_t i = begin; i < end; ++i) {
            // These batches are recorded one by one, since no single group entry stands for them.
            // A group outside the output is not marked used, so it is forgotten at the end of the
            // frame.
            DrawOne(list, batches[i], true);
        }
        return;
    }
    group.used = true;
    // The kept pixels include whatever showed through from below, so the key also takes in the
    // earlier draws that overlap the area. Draws elsewhere, or later ones, do not disturb it.
    std::uint64_t key = Mix(Mix(content, Pack(area)), Pack(outputW_, outputH_));
    for (const Drawn& d : drawn_) {
        if (SDL_HasIntersection(&d.area, &area) == SDL_TRUE) {
            key = Mix(key, d.signature);
        }
    }
    // A group that changes frame after frame is drawn directly until it holds still.
    bool moving = false;
    if (key != group.key) {
        // Say the key first changes in frame 5: the group is drawn and kept. Changed again in
        // frame 6, it is moving and only drawn. Unchanged in frame 7, it is drawn and kept, and
        // frame 8 copies it.
        moving = group.changedAt != 0 && group.changedAt + 1 == frame_;
        group.key = key;
        group.changedAt = frame_;
        group.kept = false;
    }
    if (group.kept) {
        SDL_RenderCopy(renderer_, group.texture, nullptr, &group.area);
        ++groupCopies_;
    } else {
        for (std::size_t i = begin; i < end; ++i) {
            // Not recorded singly: the one entry added below stands for the whole group.
            DrawOne(list, batches[i], false);
        }
        if (!moving) {
            KeepGroup(group, area);
        }
    }
    // The key, not the content alone, is recorded, so a later group lying over this one also
    // notices a change beneath this one.
    drawn_.push_back({area, key});
}

// Reads the group's area back from the output into a texture. It must run right after the group's
// batches and before anything else is drawn there, or later draws would be kept with it.
void Renderer::KeepGroup(Group& group, const SDL_Rect& area) {
    // An existing texture of the right size is used again; this compares with the old area, so
    // group.area may only be set afterwards.
    if (group.texture == nullptr || group.area.w != area.w || group.area.h != area.h) {
        Destroy(group.texture);
        group.texture =
            SDL_CreateTexture(renderer_, copyFormat_, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
        if (group.texture == nullptr) {
            backend_log::Error(std::string("cannot create a group's picture: ") + SDL_GetError());
            return;
        }
        // No blending: the pixels are already the finished result and must replace what is there.
        SDL_SetTextureBlendMode(group.texture, SDL_BLENDMODE_NONE);
    }
    group.area = area;
    groupPixels_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    if (SDL_RenderReadPixels(renderer_, &area, copyFormat_, groupPixels_.data(), area.w * 4) != 0 ||
        SDL_UpdateTexture(group.texture, nullptr, groupPixels_.data(), area.w * 4) != 0) {
        // The group stays marked as not kept, so the next frame draws it directly and, if it is
        // unchanged, tries again.
        return;
    }
    group.kept = true;
    ++groupRedraws_;
}

// A group not marked in this Draw loses its texture; for the others the mark is taken off, ready
// for the next frame.
void Renderer::ForgetUnusedGroups() {
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (!it->second.used) {
            Destroy(it->second.texture);
            it = groups_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Renderer::DrawBatch(SDL_Texture* device, Texture2D* texture, const DrawList& list,
                         const DrawList::Batch& batch) {
    if (software_) {
        DrawSoftware(device, texture, list, batch);
    } else {
        const auto& vertices = list.vertices();
        const int* indices = list.indices().data() + batch.firstIndex;
        SDL_Texture* white = device == nullptr ? WhiteTexel() : nullptr;
        if (white != nullptr) {
            // Every corner samples the one texel (SDL takes no coordinates outside 0..1).
            static constexpr float kTexel[2] = {0.5f, 0.5f};
            // The whole vertex array is handed over and the indices pick from it. The stride of 0
            // for the texture coordinates makes each vertex read the same pair.
            const SDL_Vertex* v = vertices.data();
            SDL_RenderGeometryRaw(renderer_, white, &v->position.x, sizeof(SDL_Vertex), &v->color,
                                  sizeof(SDL_Vertex), kTexel, 0, static_cast<int>(vertices.size()),
                                  indices, batch.indexCount, sizeof(int));
        } else {
            SDL_RenderGeometry(renderer_, device, vertices.data(),
                               static_cast<int>(vertices.size()), indices, batch.indexCount);
        }
    }
}

// Makes the single white texel on first use; drawing with it leaves the vertex colours as they
// are. After a failure it stays null and is not tried again.
SDL_Texture* Renderer::WhiteTexel() {
    if (white_ == nullptr && !whiteFailed_) {
        white_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        // All four bytes are alike, so the byte order of the machine does not matter.
        const Uint32 white = 0xFFFFFFFF;
        if (white_ == nullptr || SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest) != 0 ||
            SDL_UpdateTexture(white_, nullptr, &white, 4) != 0) {
            // Plain-colour shapes are then drawn without a texture, as they would be anyway.
            Destroy(white_);
            whiteFailed_ = true;
        }
    }
    return white_;
}

void Renderer::DrawPicture(SDL_Texture* device, Texture2D* texture, const DrawList& list,
                           const DrawList::Batch& batch) {
    if (!software_) {
        // A graphics card draws the mesh in no time; drawing it into a picture and reading that
        // back (twice, to learn whether it is opaque) would only hold up the first frame.
        DrawBatch(device, texture, list, batch);
        return;
    }
    const auto& vertices = list.vertices();
    const int* indices = list.indices().data() + batch.firstIndex;
    gathered_.clear();
    for (int i = 0; i < batch.indexCount; ++i) {
        gathered_.push_back(vertices[static_cast<std::size_t>(indices[i])]);
    }
    Picture& picture = pictures_[batch.picture];
    picture.used = true;
    const int outW = OutputWidth(), outH = OutputHeight();
    const std::uint64_t sourceId = texture != nullptr ? texture->id() : 0;
    const std::uint64_t sourceVersion = texture != nullptr ? texture->version() : 0;
    const bool unchanged = picture.outputW == outW && picture.outputH == outH &&
                           picture.sourceId == sourceId && picture.sourceVersion == sourceVersion &&
                           picture.triangles.size() == gathered_.size() &&
                           std::memcmp(picture.triangles.data(), gathered_.data(),
                                       gathered_.size() * sizeof(SDL_Vertex)) == 0;
    if (!unchanged) {
        picture.triangles = gathered_;
        picture.outputW = outW;
        picture.outputH = outH;
        picture.sourceId = sourceId;
        picture.sourceVersion = sourceVersion;
        picture.stale = true;
    }
    // A mesh that is new or changed in this frame (the first frame, a fade) is drawn directly;
    // once it has held still for a frame it is drawn into its picture, as long as this frame's
    // pictures have not yet covered the output's area (so that a screenful of new pictures is
    // made over a few frames, not all in the first).
    if (!unchanged) {
        picture.changedAt = frame_;
    }
    const long long area = static_cast<long long>(outW) * outH;
    if (picture.stale && unchanged && (pictureArea_ == 0 || pictureArea_ < area)) {
        RedrawPicture(picture, texture);
        pictureArea_ += static_cast<long long>(picture.area.w) * picture.area.h;
    }
    if (picture.opaque && !picture.stale) {
        SDL_RenderCopy(renderer_, picture.copy, nullptr, &picture.area);
        ++pictureCopies_;
    } else {
        DrawBatch(device, texture, list, batch);
    }
}

bool Renderer::DrawIntoPicture(const Picture& picture, Texture2D* texture,
                               std::vector<Uint32>& overBlack, std::vector<Uint32>& overWhite) {
    DrawList shifted;
    std::vector<SDL_Vertex> local = picture.triangles;
    for (SDL_Vertex& v : local) {
        v.position.x -= static_cast<float>(picture.area.x);
        v.position.y -= static_cast<float>(picture.area.y);
    }
    std::vector<int> order(local.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    shifted.Add(texture, local.data(), static_cast<int>(local.size()), order.data(),
                static_cast<int>(order.size()));

    // Drawn by a software renderer of its own on the picture's pixels, by the same rules as
    // the output (rectangles, rows, triangles straight into the pixels), so that the picture
    // shows what drawing the mesh directly shows.
    const int w = picture.area.w, h = picture.area.h;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pictureFormat_), SDL_FreeSurface);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
    if (sdl == nullptr) {
        backend_log::Error(std::string("cannot draw into a picture: ") + SDL_GetError());
        return false;
    }
    bool drawn = true;
    {
        Renderer painter(sdl, pictureFormat_);
        painter.SetOutputSurface(surface.get());
        SDL_Texture* device = texture != nullptr ? painter.DeviceTexture(*texture) : nullptr;
        drawn = texture == nullptr || device != nullptr;
        for (auto [background, pixels] : {std::pair{Rgba{0, 0, 0, 0}, &overBlack},
                                          std::pair{Rgba{255, 255, 255, 255}, &overWhite}}) {
            if (!drawn) {
                break;
            }
            painter.Clear(background);
            for (const DrawList::Batch& batch : shifted.batches()) {
                painter.DrawBatch(device, texture, shifted, batch);
            }
            SDL_RenderFlush(sdl);
            pixels->resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            drawn = SDL_ConvertPixels(w, h, pictureFormat_, surface->pixels, surface->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) == 0;
        }
    }  // the painter's device textures go before its renderer
    SDL_DestroyRenderer(sdl);
    return drawn;
}

void Renderer::RedrawPicture(Picture& picture, Texture2D* texture) {
    ++pictureRedraws_;
    picture.stale = false;
    picture.opaque = false;
    if (picture.triangles.empty()) {
        return;
    }
    float minX = picture.triangles.front().position.x, maxX = minX;
    float minY = picture.triangles.front().position.y, maxY = minY;
    for (const SDL_Vertex& v : picture.triangles) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // Whole pixels (a shift by whole pixels rasterises alike), within the output.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(picture.outputW, static_cast<int>(std::ceil(maxX)));
    const int y1 = std::min(picture.outputH, static_cast<int>(std::ceil(maxY)));
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    picture.area = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    // Drawn over transparent black and over opaque white: when both come out alike, nothing
    // beneath shows through, and copying the picture gives what drawing the mesh would. An
    // opaque picture is copied from a texture in the output's own format (a plain copy of
    // rows).
    std::vector<Uint32> overBlack, overWhite;
    const bool drawn = DrawIntoPicture(picture, texture, overBlack, overWhite);
    picture.opaque = drawn && overBlack == overWhite && KeepCopy(picture, overWhite);
    if (!picture.opaque) {
        Destroy(picture.copy);
    }
}

// Puts the pixels into picture.copy, making a new texture when the size differs. False on any
// failure; the caller then destroys the copy, so a half-made one is not shown.
bool Renderer::KeepCopy(Picture& picture, const std::vector<Uint32>& pixels) {
    const SDL_Rect& area = picture.area;
    int w = 0, h = 0;
    if (picture.copy == nullptr || SDL_QueryTexture(picture.copy, nullptr, nullptr, &w, &h) != 0 ||
        w != area.w || h != area.h) {
        Destroy(picture.copy);
        picture.copy =
            SDL_CreateTexture(renderer_, copyFormat_, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
        if (picture.copy == nullptr) {
            backend_log::Error(std::string("cannot create a picture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(picture.copy, SDL_BLENDMODE_NONE);
    }
    std::vector<Uint32> converted(pixels.size());
    return SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4,
                             copyFormat_, converted.data(), area.w * 4) == 0 &&
           SDL_UpdateTexture(picture.copy, nullptr, converted.data(), area.w * 4) == 0;
}

void Renderer::ForgetUnusedPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (!it->second.used) {
            Destroy(it->second.copy);
            it = pictures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Renderer::DrawSoftware(SDL_Texture* device, const Texture2D* texture, const DrawList& list,
                            const DrawList::Batch& batch) {
    const auto& vertices = list.vertices();
    const int* indices = list.indices().data() + batch.firstIndex;
    // The product limit over the largest texel coordinate this batch can name (at least a
    // colour channel's 255, which the rasteriser interpolates the same way).
    const int extent = texture != nullptr ? std::max(texture->width(), texture->height()) : 0;
    const double limit = kSoftwareProductLimit / static_cast<double>(std::max(extent, 255) + 1);
    pending_.clear();
    pendingDevice_ = device;
    pendingSurface_ = device == nullptr ? DirectSurface() : nullptr;
    for (int i = 0; i + 2 < batch.indexCount; i += 3) {
        const SDL_Vertex* v[6] = {&vertices[indices[i]],
                                  &vertices[indices[i + 1]],
                                  &vertices[indices[i + 2]],
                                  nullptr,
                                  nullptr,
                                  nullptr};
        if (i + 5 < batch.indexCount) {
            for (int k = 3; k < 6; ++k) {
                v[k] = &vertices[indices[i + k]];
            }
            if (DrawAsRectangle(device, texture, v)) {
                i += 3;
                continue;
            }
        }
        AddSplit(*v[0], *v[1], *v[2], limit, 0);
    }
    FlushTriangles(device);
}

bool Renderer::DrawAsRectangle(SDL_Texture* device, const Texture2D* texture,
                               const SDL_Vertex* v[6]) {
    const SDL_Vertex& first = *v[0];
    float minX = first.position.x, maxX = minX, minY = first.position.y, maxY = minY;
    for (int k = 1; k < 6; ++k) {
        minX = std::min(minX, v[k]->position.x);
        maxX = std::max(maxX, v[k]->position.x);
        minY = std::min(minY, v[k]->position.y);
        maxY = std::max(maxY, v[k]->position.y);
    }
    if (!(minX < maxX && minY < maxY)) {
        return false;
    }
    // Every corner sits on the rectangle's corners, each triangle has three different ones,
    // and the corner each triangle leaves out is opposite the other's: together they cover it.
    // Texture coordinates must follow the axes: u set by x alone, v by y alone.
    // Colours: one for the whole rectangle, or, without a texture, one along its top edge and
    // another along its bottom edge (a vertical gradient, drawn row by row).
    int missing[2] = {0, 0};
    float u[2] = {0, 0}, tv[2] = {0, 0};
    bool seenU[2] = {false, false}, seenV[2] = {false, false};
    SDL_Color edge[2] = {first.color, first.color};
    bool seenEdge[2] = {false, false};
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int k = 3 * t; k < 3 * t + 3; ++k) {
            const SDL_FPoint p = v[k]->position;
            const int cx = p.x == minX ? 0 : (p.x == maxX ? 1 : -1);
            const int cy = p.y == minY ? 0 : (p.y == maxY ? 1 : -1);
            if (cx < 0 || cy < 0) {
                return false;
            }
            const int bit = 1 << (cy * 2 + cx);
            if ((corners & bit) != 0) {
                return false;
            }
            corners |= bit;
            if (seenU[cx] && u[cx] != v[k]->tex_coord.x) {
                return false;
            }
            if (seenV[cy] && tv[cy] != v[k]->tex_coord.y) {
                return false;
            }
            if (seenEdge[cy] ? !SameColor(edge[cy], v[k]->color)
                             : (device != nullptr && !SameColor(first.color, v[k]->color))) {
                return false;
            }
            u[cx] = v[k]->tex_coord.x;
            tv[cy] = v[k]->tex_coord.y;
            edge[cy] = v[k]->color;
            seenU[cx] = seenV[cy] = seenEdge[cy] = true;
        }
        missing[t] = 15 & ~corners;
    }
    if ((missing[0] | missing[1]) != 0b1001 && (missing[0] | missing[1]) != 0b0110) {
        return false;
    }
    // The same pixels the rasteriser would fill: centres inside the cut-to-whole corners.
    const int x0 = static_cast<int>(minX), x1 = static_cast<int>(maxX);
    const int y0 = static_cast<int>(minY), y1 = static_cast<int>(maxY);
    if (x1 <= x0 || y1 <= y0) {
        return true;  // covers no pixel centre
    }
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    const SDL_Color c = first.color;
    if (!SameColor(edge[0], edge[1])) {
        FlushTriangles(nullptr);
        FillGradientRows(dst, minY, maxY, edge[0], edge[1]);
        return true;
    }
    if (device == nullptr) {
        FlushTriangles(nullptr);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        if (c.a == 255) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderFillRect(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    auto texel = [](float t, int size) {
        return static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    const int sx0 = texel(u[0], texture->width()), sx1 = texel(u[1], texture->width());
    const int sy0 = texel(tv[0], texture->height()), sy1 = texel(tv[1], texture->height());
    if (sx1 <= sx0 || sy1 <= sy0) {
        return false;  // mirrored or shorter than a texel: left to the triangles
    }
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    FlushTriangles(device);
    SDL_SetTextureColorMod(device, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(device, c.a);
    SDL_RenderCopy(renderer_, device, &src, &dst);
    // The tint belongs to this rectangle only; later triangles carry their own colours.
    SDL_SetTextureColorMod(device, 255, 255, 255);
    SDL_SetTextureAlphaMod(device, 255);
    return true;
}

void Renderer::FillGradientRows(const SDL_Rect& dst, float top, float bottom, SDL_Color atTop,
                                SDL_Color atBottom) {
    // Each row takes the colour at its pixel centres, as the rasteriser would work it out for
    // every pixel; rows of the same colour are filled together.
    const float height = bottom - top;
    auto rowColor = [&](int row) {
        const float t = std::clamp((static_cast<float>(row) + 0.5f - top) / height, 0.0f, 1.0f);
        auto mix = [t](Uint8 a, Uint8 b) {
            return static_cast<Uint8>(std::lround(
                static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
        };
        return SDL_Color{mix(atTop.r, atBottom.r), mix(atTop.g, atBottom.g),
                         mix(atTop.b, atBottom.b), mix(atTop.a, atBottom.a)};
    };
    const bool opaque = atTop.a == 255 && atBottom.a == 255;
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int row = dst.y;
    const int end = dst.y + dst.h;
    while (row < end) {
        const SDL_Color c = rowColor(row);
        int next = row + 1;
        while (next < end && SameColor(rowColor(next), c)) {
            ++next;
        }
        const SDL_Rect band{dst.x, row, dst.w, next - row};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &band);
        row = next;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Surface* Renderer::DirectSurface() {
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr ||
        SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        return nullptr;
    }
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) {
        return nullptr;
    }
    SDL_Surface* surface = outputSurface_;
    if (surface == nullptr) {
        // A window's software renderer draws into the window's own surface.
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
            SDL_RenderFlush(renderer_);  // a resized window's renderer takes its new surface first
            surface = SDL_GetWindowSurface(window);
        }
    }
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (!CanBlendTrianglesInto(surface) || viewport.x != 0 || viewport.y != 0 ||
        viewport.w != surface->w || viewport.h != surface->h) {
        return nullptr;
    }
    return surface;
}

void Renderer::AddSplit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double limit,
                        int depth) {
    if (pendingSurface_ != nullptr) {
        // Drawn straight into the pixels: whole, in any size.
        pending_.insert(pending_.end(), {a, b, c});
        return;
    }
    const double area = RasterArea(a, b, c);
    if (!(area > limit) || depth >= kMaxSplitDepth) {
        // Opaque plain-colour triangles go without blending, in runs of their own.
        const bool opaque = pendingDevice_ == nullptr && Opaque(a) && Opaque(b) && Opaque(c);
        if (opaque != pendingOpaque_) {
            FlushTriangles(pendingDevice_);
            pendingOpaque_ = opaque;
        }
        for (const SDL_Vertex* p : {&a, &b, &c}) {
            SDL_Vertex clamped = *p;
            // Outside 0..1 the rasteriser would read beyond the picture.
            clamped.tex_coord.x = std::clamp(clamped.tex_coord.x, 0.0f, 1.0f);
            clamped.tex_coord.y = std::clamp(clamped.tex_coord.y, 0.0f, 1.0f);
            pending_.push_back(clamped);
        }
        return;
    }
    // Halve the longest edge; the two halves of a quad share that diagonal and cut it at the
    // same point, so no crack opens between them.
    const float ab = SquaredLength(a, b), bc = SquaredLength(b, c), ca = SquaredLength(c, a);
    if (ab >= bc && ab >= ca) {
        const SDL_Vertex m = Midpoint(a, b);
        AddSplit(a, m, c, limit, depth + 1);
        AddSplit(m, b, c, limit, depth + 1);
    } else if (bc >= ca) {
        const SDL_Vertex m = Midpoint(b, c);
        AddSplit(b, m, a, limit, depth + 1);
        AddSplit(m, c, a, limit, depth + 1);
    } else {
        const SDL_Vertex m = Midpoint(c, a);
        AddSplit(c, m, b, limit, depth + 1);
        AddSplit(m, a, b, limit, depth + 1);
    }
}

void Renderer::FlushTriangles(SDL_Texture* device) {
    if (pending_.empty()) {
        return;
    }
    if (pendingSurface_ != nullptr && device == nullptr) {
        SDL_RenderFlush(renderer_);  // what was queued before them lies beneath them
        BlendTriangles(pendingSurface_, pending_.data(), pending_.size());
        pending_.clear();
        return;
    }
    if (pendingOpaque_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(renderer_, device, pending_.data(), static_cast<int>(pending_.size()),
                       nullptr, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    pending_.clear();
}

}  // namespace engine
