/*
 * Turns the graphics of the canvases into one draw list and hands it to a renderer. OnRender
 * places the root canvases and, if an output is set, goes through RenderTo, which builds the list,
 * clears and draws, and then calls the present callback. BuildDrawList walks the canvases in draw
 * order and converts each visible graphic's mesh to screen vertices. The draw list and scratch
 * buffer are members reused by each build, so a returned list holds only until the next one.
 */
#include "engine/ui/UIRenderSystem.h"

#include <cmath>

#include "engine/backend/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PictureGroup.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Clamped first, because a product of colours above 1 would wrap in the cast. 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
bool DrawsAsPicture(const Graphic* g, const std::vector<Graphic::SubMesh>& subs) {
    return g->drawAsPicture && subs.empty() && g->GetInstanceID() != 0;
}
}  // namespace

// The renderer is not owned and must outlive its use here; null turns drawing off.
void UIRenderSystem::SetOutput(Renderer* renderer, std::function<void()> present) {
    output_ = renderer;
    present_ = std::move(present);
}

const std::vector<Canvas*>& UIRenderSystem::Canvases() {
    const std::uint64_t version = engine_.scene().hierarchyVersion();
    // The sorted list is reused until the hierarchy version changes, which saves collecting the
    // canvases every frame.
    if (version != canvasVersion_) {
        canvases_ = Canvas::CanvasesInDrawOrder(engine_);
        canvasVersion_ = version;
    }
    return canvases_;
}

void UIRenderSystem::OnRender() {
    Canvas::PlaceRootCanvases(engine_, Canvases());
    if (output_ != nullptr) {
        RenderTo(*output_);
        if (present_) {
            present_();
        }
    }
}

void UIRenderSystem::RenderTo(Renderer& renderer) {
    BuildDrawList();
    renderer.Clear(clearColor);
    renderer.Draw(drawList_);
}

const DrawList& UIRenderSystem::BuildDrawList() {
    drawList_.Clear();
    rebuiltMeshes_ = 0;
    // A copy, so the loop doesn't depend on canvases_, which Canvases() may replace.
    const std::vector<Canvas*> canvases = Canvases();  // sorted by sorting order
    Canvas::PlaceRootCanvases(engine_, canvases);
    const auto screenH = static_cast<float>(engine_.platform().ScreenHeight());
    for (Canvas* canvas : canvases) {
        const std::vector<Graphic*> graphics = canvas->graphics();
        for (Graphic* g : graphics) {
            if (!g->isActiveAndEnabled()) {
                continue;
            }
            Color tint = g->tintColor();
            tint.a *= CanvasGroup::GroupAlpha(g->transform());
            // Tested before mesh() is asked for, so an invisible graphic costs no mesh work. A
            // tint alpha of 0.5 in a group at 0.5 gives 0.25 and is drawn.
            if (tint.a <= 0) {
                continue;
            }
            if (g->verticesDirty()) {
                ++rebuiltMeshes_;
            }
            const VertexHelper& mesh = g->mesh();
            const auto& verts = mesh.vertices();
            const auto& idx = mesh.indices();
            if (verts.empty() || idx.size() < 3) {
                continue;
            }
            const Matrix4x4& m = g->transform()->localToWorldMatrix();
            const bool snap = dynamic_cast<Text*>(g) != nullptr;
            scratch_.resize(verts.size());
            for (std::size_t i = 0; i < verts.size(); ++i) {
                const UIVertex& v = verts[i];
                const Vector3 p = m.MultiplyPoint(v.position);
                // Local y points up and screen y down: on a 720 pixel high screen, 700 becomes 20.
                // The v coordinate is flipped below for the same reason.
                float x = p.x, y = screenH - p.y;
                // Only text is moved to whole pixels, after the transform, so that its glyphs stay
                // sharp.
                if (snap) {
                    x = std::round(x);
                    y = std::round(y);
                }
                const Color c = v.color * tint;
                scratch_[i] = SDL_Vertex{{x, y},
                                         {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)},
                                         {v.uv0.x, 1.0f - v.uv0.y}};
            }
            const PictureGroup* group = PictureGroup::Of(g->transform());
            // Set for every graphic before its geometry is added, with 0 for no group, so the
            // previous graphic's group doesn't carry over.
            drawList_.SetGroup(group != nullptr ? group->GetInstanceID() : 0);
            const auto& subs = g->subMeshes();
            if (DrawsAsPicture(g, subs)) {
                drawList_.AddPicture(g->GetInstanceID(), g->mainTexture(), scratch_.data(),
                                     static_cast<int>(scratch_.size()), idx.data(),
                                     static_cast<int>(idx.size()));
            } else if (subs.empty()) {
                drawList_.Add(g->mainTexture(), scratch_.data(), static_cast<int>(scratch_.size()),
                              idx.data(), static_cast<int>(idx.size()));
            } else {
                // The vertices are added once and shared; each submesh then adds its own triangles
                // and texture against this base.
                const int base =
                    drawList_.AddVertices(scratch_.data(), static_cast<int>(scratch_.size()));
                for (const Graphic::SubMesh& sub : subs) {
                    // A range outside the index list is skipped: with 6 indices, first 3 and count
                    // 6 would end at 9.
                    if (sub.firstIndex < 0 ||
                        sub.firstIndex + sub.indexCount > static_cast<int>(idx.size())) {
                        continue;
                    }
                    drawList_.AddTriangles(sub.texture, base, static_cast<int>(scratch_.size()),
                                           idx.data() + sub.firstIndex, sub.indexCount);
                }
            }
        }
    }
    return drawList_;
}

}  // namespace engine
