// Picture groups on SDL's software renderer: a group's screen pixels are kept once drawn and
// copied in later frames. Every frame must come out as drawing the same list directly would,
// pixel for pixel, through every change a group can go through (its colours, its texture
// repainted or freed and replaced, a move, what lies beneath it, an overlapping group, the
// clear colour, the edge of the output, the window's size) while still groups are copied.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/resources/Texture2D.h"

namespace {

// The backdrop in Build keeps this size even when the window test grows its output, so there the
// clear colour shows at the right and bottom.
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kGroups = 3;

// A glass-like picture: translucent, brighter and more opaque at its sides.
std::shared_ptr<engine::Texture2D> Glass(std::uint8_t tint) {
    // The colour sums must fit in eight bits: x * 4 reaches 60, so a tint of 160 gives at most
    // 220, while the blue channel ends at 231. A tint above 195 would wrap around.
    auto texture = std::make_shared<engine::Texture2D>(16, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Columns 0, 1, 14 and 15 and rows 30 and 31 get alpha 220, the rest 60.
            const bool edge = x < 2 || x > 13 || y > 29;
            texture->SetPixel(
                x, y,
                {static_cast<std::uint8_t>(tint + x * 4), 230, static_cast<std::uint8_t>(200 + y),
                 edge ? std::uint8_t{220} : std::uint8_t{60}});
        }
    }
    // Apply publishes the edits, so it has to follow the last SetPixel.
    texture->Apply();
    return texture;
}

// What a frame shows: a backdrop, perhaps a translucent patch beneath the groups, the groups
// (glass back, liquid, glass front) and a translucent bar over all of them.
struct Scene {
    Scene() {
        for (int g = 0; g < kGroups; ++g) {
            // Left edges fall at 12.5, 90.5 and 168.5. Each group is 60 wide, so 18 pixels stay
            // free between neighbours and the last ends at 228.5, inside the 240. The fractions
            // put the edges off the pixel grid.
            items[g] = {
                12.5f + 78.0f * static_cast<float>(g), 60.25f,
                SDL_Color{static_cast<Uint8>(200 - 60 * g), 80, static_cast<Uint8>(40 * g), 255}};
        }
    }
    // The position is the top left corner of the 60 x 150 glass; liquid and wave are placed
    // relative to it, so changing x or y moves the whole group.
    struct Item {
        float x = 0, y = 0;
        SDL_Color liquid{};
        bool shown = true;
    };
    engine::Rgba clear{20, 30, 60, 255};
    bool backdrop = true;
    SDL_Color top{27, 31, 75, 255}, bottom{35, 80, 122, 255};
    bool patch = false;
    float patchX = 0;
    std::shared_ptr<engine::Texture2D> glass = Glass(40);
    Item items[kGroups];
};

void AddQuad(engine::DrawList& list, engine::Texture2D* texture, float x, float y, float w, float h,
             SDL_Color top, SDL_Color bottom) {
    // The corners run bottom left, top left, top right, bottom right. The two triangles share the
    // diagonal from bottom left to top right, and differing top and bottom colours blend into a
    // vertical gradient.
    const SDL_Vertex v[4] = {{{x, y + h}, bottom, {0, 1}},
                             {{x, y}, top, {0, 0}},
                             {{x + w, y}, top, {1, 0}},
                             {{x + w, y + h}, bottom, {1, 1}}};
    const int idx[6] = {0, 1, 2, 2, 3, 0};
    list.Add(texture, v, 4, idx, 6);
}

// List order is drawing order, and with translucent layers it decides the result: backdrop, patch,
// groups from left to right, then the bar. Where groups overlap, the one with the higher index
// lies on top.
engine::DrawList Build(const Scene& s) {
    engine::DrawList list;
    if (s.backdrop) {
        const SDL_Vertex v[4] = {{{0, kHeight}, s.bottom, {0, 1}},
                                 {{0, 0}, s.top, {0, 0}},
                                 {{kWidth, 0}, s.top, {1, 0}},
                                 {{kWidth, kHeight}, s.bottom, {1, 1}}};
        const int idx[6] = {0, 1, 2, 2, 3, 0};
        list.AddPicture(1, nullptr, v, 4, idx, 6);
    }
    if (s.patch) {
        AddQuad(list, nullptr, s.patchX, 150, 40, 40, {250, 250, 120, 140}, {250, 250, 120, 140});
    }
    const SDL_Color back{255, 255, 255, 200}, front{255, 255, 255, 120};
    for (int g = 0; g < kGroups; ++g) {
        const Scene::Item& it = s.items[g];
        if (!it.shown) {
            // A hidden group adds nothing to the list, so its key is absent from that frame
            // altogether.
            continue;
        }
        // Each item keeps its key (100, 101, 102) from frame to frame, which lets the renderer
        // match it with what it kept. Every batch added until the next SetGroup belongs to it:
        // glass back, liquid, wave and glass front.
        list.SetGroup(100 + static_cast<std::uint64_t>(g));
        AddQuad(list, s.glass.get(), it.x, it.y, 60, 150, back, back);
        AddQuad(list, nullptr, it.x + 6, it.y + 60, 48, 84, it.liquid, it.liquid);
        // A slanted surface over the liquid, as a wave draws it.
        const SDL_Vertex wave[3] = {{{it.x + 6, it.y + 60}, it.liquid, {0, 0}},
                                    {{it.x + 54, it.y + 60}, it.liquid, {0, 0}},
                                    {{it.x + 54, it.y + 47.5f}, it.liquid, {0, 0}}};
        const int order[3] = {0, 1, 2};
        list.Add(nullptr, wave, 3, order, 3);
        AddQuad(list, s.glass.get(), it.x, it.y, 60, 150, front, front);
    }
    // Without this the bar would join the last shown group, although it crosses all of them.
    list.SetGroup(0);
    AddQuad(list, nullptr, 0, 100, kWidth, 12, {255, 255, 255, 90}, {255, 255, 255, 90});
    return list;
}

// Every pixel of the renderer's output.
std::vector<Uint32> ReadAll(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The size comes from the renderer, not from kWidth and kHeight, so the read also fits a
    // resized window. A row takes w * 4 bytes, one 32-bit ARGB value per pixel.
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0) {
        // An empty result marks a failed read; Differences reports it, so two failed reads do not
        // count as equal frames.
        pixels.clear();
    }
    return pixels;
}

// Clearing comes first, as translucent batches would otherwise blend with the previous frame. The
// pixels are read before any Present, after which SDL no longer guarantees what the back buffer
// holds.
std::vector<Uint32> DrawFrame(engine::Renderer& renderer, const Scene& s) {
    const engine::DrawList list = Build(s);
    renderer.Clear(s.clear);
    renderer.Draw(list);
    return ReadAll(renderer.sdl());
}

// The number of pixels that differ, and the first of them, for a readable failure.
std::string Differences(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
    if (a.size() != b.size() || a.empty()) {
        return "frames of different sizes";
    }
    int count = 0;
    std::string first;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The count goes up for every differing pixel, but only the first one finds it at 0 and
        // enters the block. With a width of 240, index 500 is reported as (20, 2).
        if (a[i] != b[i] && count++ == 0) {
            const auto w = static_cast<std::size_t>(width);
            first = " first at (" + std::to_string(i % w) + ", " + std::to_string(i / w) + ")";
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

// One Scene lives through all frames of a case, so changes add up: an edit made at one frame stays
// in force in the later ones.
struct GroupCase {
    const char* name;
    int frames;
    // Changes the scene before frame `frame` is drawn.
    std::function<void(Scene&, int frame)> change;
    // Group copies at least expected over all frames: the groups that held still.
    std::uint64_t minCopies;
};

// GoogleTest finds this overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(PictureGroups, EveryFrameMatchesDirectDrawingPixelForPixel) {
    const GroupCase& c = GetParam();
    engine::OffscreenTarget kept(kWidth, kHeight), direct(kWidth, kHeight);
    ASSERT_TRUE(kept.valid() && direct.valid());
    // This must precede the first frame: the direct renderer supplies the reference, and the check
    // for zero copies at the end confirms that it never copied a group.
    direct.renderer().SetGroupsKept(false);
    Scene scene;
    for (int frame = 0; frame < c.frames; ++frame) {
        // The change runs once per frame, before both draws, so both renderers get the same scene.
        c.change(scene, frame);
        const std::vector<Uint32> expected = DrawFrame(direct.renderer(), scene);
        EXPECT_EQ(Differences(DrawFrame(kept.renderer(), scene), expected, kWidth), "")
            << "frame " << frame;
    }
    EXPECT_GE(kept.renderer().groupCopies(), c.minCopies);
    EXPECT_EQ(direct.renderer().groupCopies(), 0u);
}

// A group has to be drawn before it can be copied, so the bounds leave out frame 0: three still
// groups over 4 frames give 3 * 3 = 9 copies. One group changing once costs one copy, giving 8.
INSTANTIATE_TEST_SUITE_P(
    Changes, PictureGroups,
    ::testing::Values(GroupCase{"StillGroupsAreCopied", 4, [](Scene&, int) {}, 3 * kGroups},
                      GroupCase{"LiquidColourOfOneGroupChanges", 4,
                                [](Scene& s, int f) {
                                    if (f == 2) {
                                        s.items[1].liquid = {10, 200, 90, 255};
                                    }
                                },
                                3 * kGroups - 1},
                      GroupCase{"LiquidTurnsTranslucent", 3,
                                [](Scene& s, int f) {
                                    if (f == 1) {
                                        s.items[0].liquid.a = 100;
                                    }
                                },
                                kGroups},
                      GroupCase{"GlassRepaintedInPlace", 4,
                                [](Scene& s, int f) {
                                    // Pointer and size of the texture stay the same; only its
                                    // content changes. All groups share the glass, so the bound
                                    // counts just frames 1 and 3, 2 * 3 = 6 copies.
                                    if (f == 2) {
                                        s.glass->SetPixel(8, 16, {255, 0, 0, 255});
                                        s.glass->Fill({90, 90, 255, 128});
                                        s.glass->Apply();
                                    }
                                },
                                2 * kGroups},
                      GroupCase{"GlassFreedAndAnotherOfTheSameSizeTakesItsPlace", 4,
                                [](Scene& s, int f) {
                                    if (f == 2) {
                                        // The old texture is released before the new one is made,
                                        // so the new one may get the same address. A pointer
                                        // comparison alone could then take the two for the same
                                        // picture.
                                        s.glass.reset();
                                        s.glass = Glass(160);
                                    }
                                },
                                2 * kGroups},
                      GroupCase{"OneGroupMovesFrameAfterFrameThenRests", 9,
                                [](Scene& s, int f) {
                                    // Four steps take the group from (12.5, 60.25) to about (14.9,
                                    // 47.05), by fractions of a pixel. The bound is 18: the two
                                    // resting groups are copied in 8 frames each, and the moving
                                    // one at least twice.
                                    if (f >= 2 && f <= 5) {
                                        s.items[0].y -= 3.3f;
                                        s.items[0].x += 0.6f;
                                    }
                                },
                                8 * (kGroups - 1) + 2},
                      GroupCase{"BackdropColourChanges", 4,
                                [](Scene& s, int f) {
                                    if (f == 2) {
                                        s.top = {90, 20, 20, 255};
                                    }
                                },
                                2 * kGroups},
                      GroupCase{"ClearColourShowsThroughAndChanges", 4,
                                [](Scene& s, int f) {
                                    // Set in every frame, the first included, so the clear colour
                                    // is what lies beneath the groups throughout.
                                    s.backdrop = false;
                                    if (f == 2) {
                                        s.clear = {120, 120, 0, 255};
                                    }
                                },
                                2 * kGroups},
                      GroupCase{"PatchBeneathMovesFromOneGroupToTheNext", 8,
                                [](Scene& s, int f) {
                                    s.patch = true;
                                    // At 20 the patch spans 20 to 60, within the first group's
                                    // 12.5 to 72.5; at 98 it spans 98 to 138, within the second's
                                    // 90.5 to 150.5.
                                    s.patchX = f < 3 ? 20.0f : 98.0f;
                                },
                                kGroups},
                      GroupCase{"LowerOfTwoOverlappingGroupsChanges", 4,
                                [](Scene& s, int f) {
                                    // The second group now spans 42.5 to 102.5 and covers the
                                    // right 30 pixels of the first, whose liquid then changes
                                    // beneath it. The third stays clear of both.
                                    s.items[1].x = s.items[0].x + 30;
                                    if (f == 2) {
                                        s.items[0].liquid = {250, 250, 250, 255};
                                    }
                                },
                                kGroups},
                      GroupCase{"GroupAcrossTheEdgeMovesOffAndBack", 7,
                                [](Scene& s, int f) {
                                    // At 215 the group is cut by the edge at 240, at 245 it is
                                    // wholly outside, and at 200 it is cut again, at another
                                    // place.
                                    s.items[2].x =
                                        f < 2 ? kWidth - 25.0f : (f < 4 ? kWidth + 5.0f : 200.0f);
                                },
                                kGroups},
                      GroupCase{"GroupHiddenForAFrameAndShownAgain", 5,
                                [](Scene& s, int f) { s.items[1].shown = f != 2; }, 2 * kGroups}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// The window backend: the same on a window's own pixels (no alpha channel), also after the
// window was made larger and smaller again. Runs on SDL's "dummy" video driver.
TEST(PictureGroupsInAWindow, FramesMatchDirectDrawingAcrossResizes) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL reads the driver variable when its video part starts, so it is set before the first
    // window is created.
    auto kept = engine::SdlPlatform::Create(kWidth, kHeight, "kept");
    auto direct = engine::SdlPlatform::Create(kWidth, kHeight, "direct");
    ASSERT_TRUE(kept && direct);
    direct->renderer().SetGroupsKept(false);
    Scene scene;
    scene.items[2].x = kWidth - 40;  // cut by the window's edge until it grows
    // The third group spans 200 to 260: cut at width 240, whole at 300 and outside at 140, where
    // the second is cut too. Sizes come in pairs so that the second frame of each can be copied.
    const int sizes[][2] = {{kWidth, kHeight},
                            {kWidth, kHeight},
                            {kWidth + 60, kHeight + 40},
                            {kWidth + 60, kHeight + 40},
                            {kWidth - 100, kHeight - 80},
                            {kWidth - 100, kHeight - 80},
                            {kWidth, kHeight}};
    int frame = 0;
    for (const auto& size : sizes) {
        for (engine::SdlPlatform* p : {kept.get(), direct.get()}) {
            SDL_SetWindowSize(p->window(), size[0], size[1]);
            std::vector<engine::PlatformEvent> events;
            // Pumping lets the platform handle the resize before the frame is drawn; the events
            // themselves are not used here.
            p->PumpEvents(events);
        }
        const std::vector<Uint32> expected = DrawFrame(direct->renderer(), scene);
        const std::vector<Uint32> got = DrawFrame(kept->renderer(), scene);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(kept->renderer().sdl(), &w, &h);
        // Without this check, two windows that both ignored the resize would still match each
        // other.
        EXPECT_EQ(w, size[0]) << "frame " << frame;
        EXPECT_EQ(Differences(got, expected, w), "")
            << "frame " << frame << " at " << w << "x" << h;
        // Presenting waits until both frames have been read.
        kept->Present();
        direct->Present();
        ++frame;
    }
    // One still frame at each size; the smallest window leaves out the third group.
    EXPECT_GE(kept->renderer().groupCopies(), 3u * kGroups - 1);
}

}  // namespace
