#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

// An sRGB colour with alpha, components 0..1 (the palette's own representation).
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba&) const = default;
};

struct Lab {
    double L = 0, a = 0, b = 0;
};

// How a viewer sees a colour: normal trichromat or one of the two full red-green dichromacies,
// simulated with the Machado, Oliveira and Fernandes (2009) matrices at severity 1 applied to
// linear RGB.
enum class Vision { Normal, Deuteranopia, Protanopia };
inline constexpr std::array<Vision, 3> kVisions = {Vision::Normal, Vision::Deuteranopia,
                                                   Vision::Protanopia};
const char* VisionName(Vision vision);

Rgba FromHex(unsigned rgb);  // 0xRRGGBB, alpha 1
std::string ToHex(const Rgba& colour);

// The colour as `vision` perceives it, still in sRGB (alpha ignored).
Rgba Simulate(const Rgba& colour, Vision vision);
// CIELAB (D65 white) of an sRGB colour.
Lab ToLab(const Rgba& colour);
// CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& x, const Lab& y);
// Difference of two colours as `vision` sees them.
double Difference(const Rgba& x, const Rgba& y, Vision vision);

// How far apart a set of liquid colours stays under each vision.
struct PaletteAssessment {
    struct Worst {
        double distance = 1e9;
        int first = -1, second = -1;  // indices into the assessed colours
    };
    std::array<Worst, 3> closestPair;        // per vision, in kVisions order
    std::array<Worst, 3> closestBackground;  // second = index of the background colour
    double lightnessMin = 100, lightnessMax = 0;
    std::string toString(const std::vector<Rgba>& colours) const;
};
PaletteAssessment Assess(const std::vector<Rgba>& colours, const std::vector<Rgba>& backgrounds);

// Nudges each colour, never further than `maxDrift` (CIEDE2000, normal vision) from where it
// started and never to a grey when it started coloured, so that the smallest difference of the
// set, under every vision, grows; a colour must stay further from the backgrounds than from
// any other liquid by kBackgroundMargin. A random walk that keeps every step not making that
// smallest difference worse; the same arguments give the same colours.
inline constexpr double kBackgroundMargin = 4;
double Separation(const std::vector<Rgba>& colours, const std::vector<Rgba>& backgrounds);
std::vector<Rgba> SpreadColours(const std::vector<Rgba>& anchors,
                                const std::vector<Rgba>& backgrounds, double maxDrift, int rounds,
                                uint64_t seed);

}  // namespace levelgen
