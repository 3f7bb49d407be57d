/*
 * Measures how well a set of colours can be told apart with normal and colour-deficient vision,
 * and nudges a palette to improve that. A colour passes through Simulate, which works in linear
 * light, then through ToLab, and DeltaE2000 turns two Lab values into one distance; Difference
 * chains the three. Assess keeps the closest cases for a report, while Separation reduces the same
 * comparisons to a single worst score. SpreadColours uses that score to climb by random steps,
 * holding each colour near its anchor.
 */
#include "levelgen/ColourVision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "levelgen/Random.h"

namespace levelgen {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
// Each row sums to about 1, here as in the matrix above, so greys and white pass through
// practically unchanged.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};

// Undoes the sRGB transfer curve, which has a straight piece near black. The matrices here apply
// to linear light, so channels must pass through this first.
double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ToGamma(double c) {
    // The simulation matrices have negative entries and can leave the 0..1 range: pure blue under
    // deuteranopia gives a red of about -0.228, which becomes 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// The straight piece replaces the cube root near zero, where the root gets too steep. Both meet at
// t = (6/29)^3, where each gives 6/29.
double LabF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

double Degrees(double rad) {
    return rad * 180.0 / std::numbers::pi;
}

double Radians(double deg) {
    return deg * std::numbers::pi / 180.0;
}

}  // namespace

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
    }
    return "?";
}

// Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives 1.0, about 0.502 and 0, with full alpha.
Rgba FromHex(unsigned rgb) {
    return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                1.0};
}

std::string ToHex(const Rgba& colour) {
    // Rounds to the nearest byte after clamping, so 0.5 becomes 127.5 and then 128, printed as 80.
    // The clamp also keeps each channel to two digits, so the text fits the eight characters
    // including the terminator. Alpha is dropped.
    auto byte = [](double c) {
        return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour.r), byte(colour.g),
                  byte(colour.b));
    return text;
}

// Decodes to linear light, applies the matrix and encodes again; alpha is carried over. Every
// vision other than Normal and Protanopia takes the deuteranopia matrix.
Rgba Simulate(const Rgba& colour, Vision vision) {
    if (vision == Vision::Normal) {
        return colour;
    }
    const Matrix& m = vision == Vision::Protanopia ? kProtanopia : kDeuteranopia;
    const double lin[3] = {ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    }
    return Rgba{ToGamma(out[0]), ToGamma(out[1]), ToGamma(out[2]), colour.a};
}

Lab ToLab(const Rgba& colour) {
    const double r = ToLinear(colour.r), g = ToLinear(colour.g), b = ToLinear(colour.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the white point makes white come out as L = 100 with a and b near 0: its x sums
    // to 0.95047 and its y to 1. Alpha plays no part.
    const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return Lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 with all three weighting factors at 1. Swapping the arguments gives the same result,
// because the lightness, chroma and hue differences all change sign together.
double DeltaE2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches the a axis for weakly coloured pairs: the factor is 0.5 at zero chroma and falls
    // towards 0 for strong colours. Chroma and hue below use the stretched values.
    const double gFactor = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + gFactor) * x.a, a2 = (1 + gFactor) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        // A grey has no hue; returning 0 lets the mean hue further down fall out as the hue of the
        // other colour.
        if (a == 0 && b == 0) {
            return 0.0;
        }
        const double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);

    const double dL = y.L - x.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340,
        // which becomes 20.
        if (dh > 180) {
            dh -= 360;
        } else if (dh < -180) {
            dh += 360;
        }
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));

    const double lMean = (x.L + y.L) / 2;
    const double cpMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    // With a grey in the pair, the sum stays undivided, as one of the hues is 0 and the sum is
    // already the other one.
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180) {
            hMean /= 2;
        } else {
            // Averages across the 0/360 seam: 340 and 10 sum to 350 and give (350 + 360) / 2 =
            // 355, where a plain mean would land on the opposite side at 175.
            hMean = (h1 + h2 < 360) ? (hMean + 360) / 2 : (hMean - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) +
                     0.24 * std::cos(Radians(2 * hMean)) + 0.32 * std::cos(Radians(3 * hMean + 6)) -
                     0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cpMean7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    // Couples the chroma and hue terms for blues: dTheta peaks at a mean hue of 275 and fades
    // quickly on both sides, so elsewhere this is close to 0.
    const double rT = -std::sin(Radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

// Both colours are simulated before they are compared, so two colours far apart in normal vision
// can come out nearly equal here.
double Difference(const Rgba& x, const Rgba& y, Vision vision) {
    return DeltaE2000(ToLab(Simulate(x, vision)), ToLab(Simulate(y, vision)));
}

// For each vision, keeps the closest pair of colours and the closest colour and background, as
// indices into the two arguments. The comparison is strict, so the first of equal cases stays; an
// empty list leaves the defaults in place.
PaletteAssessment Assess(const std::vector<Rgba>& colours, const std::vector<Rgba>& backgrounds) {
    PaletteAssessment out;
    for (size_t v = 0; v < kVisions.size(); ++v) {
        for (size_t i = 0; i < colours.size(); ++i) {
            for (size_t j = i + 1; j < colours.size(); ++j) {
                const double d = Difference(colours[i], colours[j], kVisions[v]);
                if (d < out.closestPair[v].distance) {
                    out.closestPair[v] = {d, static_cast<int>(i), static_cast<int>(j)};
                }
            }
            for (size_t k = 0; k < backgrounds.size(); ++k) {
                const double d = Difference(colours[i], backgrounds[k], kVisions[v]);
                if (d < out.closestBackground[v].distance) {
                    out.closestBackground[v] = {d, static_cast<int>(i), static_cast<int>(k)};
                }
            }
        }
    }
    // Lightness is taken from the colours as given, without simulation.
    for (const Rgba& c : colours) {
        const double l = ToLab(c).L;
        out.lightnessMin = std::min(out.lightnessMin, l);
        out.lightnessMax = std::max(out.lightnessMax, l);
    }
    return out;
}

// `colours` must be the list that was passed to Assess, since the stored indices point into it. A
// negative index means that nothing was compared and prints as "-".
std::string PaletteAssessment::toString(const std::vector<Rgba>& colours) const {
    std::string text;
    char line[200];
    for (size_t v = 0; v < kVisions.size(); ++v) {
        const Worst& p = closestPair[v];
        const Worst& b = closestBackground[v];
        // The strings returned by ToHex live until the end of this full statement, so their
        // c_str() pointers remain valid during the call.
        std::snprintf(line, sizeof line,
                      "%-13s closest pair %s/%s dE00 %.1f; closest to background %s dE00 %.1f\n",
                      VisionName(kVisions[v]), p.first >= 0 ? ToHex(colours[p.first]).c_str() : "-",
                      p.second >= 0 ? ToHex(colours[p.second]).c_str() : "-", p.distance,
                      b.first >= 0 ? ToHex(colours[b.first]).c_str() : "-", b.distance);
        text += line;
    }
    std::snprintf(line, sizeof line, "lightness L* from %.1f to %.1f\n", lightnessMin,
                  lightnessMax);
    text += line;
    return text;
}

// Higher is better. With nothing to compare, that is fewer than two colours and no backgrounds,
// the result is 1e9.
double Separation(const std::vector<Rgba>& colours, const std::vector<Rgba>& backgrounds) {
    double worst = 1e9;
    for (Vision v : kVisions) {
        for (size_t i = 0; i < colours.size(); ++i) {
            for (size_t j = i + 1; j < colours.size(); ++j) {
                worst = std::min(worst, Difference(colours[i], colours[j], v));
            }
            for (const Rgba& bg : backgrounds) {
                // Background distances count only beyond the margin: one that exceeds
                // kBackgroundMargin by 10 scores 10, like two palette colours 10 apart. The score
                // can drop below 0.
                worst = std::min(worst, Difference(colours[i], bg, v) - kBackgroundMargin);
            }
        }
    }
    return worst;
}

// Returns as many colours as there are anchors, in the same order and with their alpha. Each round
// moves one colour at random and keeps the move only if it breaks neither limit and does not lower
// the separation, so the result never scores worse than the anchors.
std::vector<Rgba> SpreadColours(const std::vector<Rgba>& anchors,
                                const std::vector<Rgba>& backgrounds, double maxDrift, int rounds,
                                uint64_t seed) {
    constexpr double kColoured = 20;  // chroma that still reads as a colour, not a grey
    auto chroma = [](const Rgba& c) {
        const Lab lab = ToLab(c);
        return std::hypot(lab.a, lab.b);
    };
    Random random(seed);
    auto gaussian = [&](double sigma) {
        // Box-Muller turns two uniform draws into a normal one; the lower bound on u keeps the
        // logarithm finite when the draw is 0.
        const double u = std::max(random.unit(), 1e-12), v = random.unit();
        return sigma * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    };
    std::vector<Rgba> colours = anchors;
    double best = Separation(colours, backgrounds);
    // The test for an empty palette keeps random.below from being asked for an index out of zero
    // colours.
    for (int round = 0; round < rounds && !colours.empty(); ++round) {
        // Coarse steps first, fine ones later: with 100 rounds, rounds 0 to 49 use 0.06 and rounds
        // 50 to 99 use 0.02.
        const double step = round < rounds / 2 ? 0.06 : 0.02;
        std::vector<Rgba> trial = colours;
        const size_t k = random.below(static_cast<uint32_t>(colours.size()));
        trial[k].r = std::clamp(trial[k].r + gaussian(step), 0.0, 1.0);
        trial[k].g = std::clamp(trial[k].g + gaussian(step), 0.0, 1.0);
        trial[k].b = std::clamp(trial[k].b + gaussian(step), 0.0, 1.0);
        // Drift is measured from the anchor, not from the current colour, so many small accepted
        // steps cannot add up past maxDrift.
        if (Difference(trial[k], anchors[k], Vision::Normal) > maxDrift) {
            continue;
        }
        // A coloured anchor may not fade to grey: with an anchor chroma of 45, a trial at 18 is
        // dropped. Anchors that start below the threshold are not held to it.
        if (chroma(anchors[k]) >= kColoured && chroma(trial[k]) < kColoured) {
            continue;
        }
        const double separation = Separation(trial, backgrounds);
        // Ties are accepted because the score depends on the worst case alone: moving a colour
        // outside that case often leaves it unchanged, and such moves can open the way for later
        // gains.
        if (separation >= best) {
            best = separation;
            colours = std::move(trial);
        }
    }
    return colours;
}

}  // namespace levelgen
