// Small value types for positions, rotations, colours and rectangles, with the helpers a
// game programmer expects (Lerp, Clamp, Approximately ...). World space is y-up; angles are
// degrees unless a name says otherwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Lengths at or below this count as zero in the normalized() methods of both vector types.
inline constexpr float Epsilon = 1e-6f;

// A NaN fails both comparisons and comes back unchanged. The bounds are not sorted, so callers
// pass lo <= hi.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Clamping t means the result does not run past either end: Lerp(10, 20, 1.5) gives 20, while
// LerpUnclamped gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Equal ends return 0, which avoids a division by zero. The ends may be in descending order:
// InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// The tolerance grows with the larger magnitude but has a floor of 1e-6, so values near zero can
// still match. Around 1000 it is about 0.001; for magnitudes up to 1 the floor applies.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Angle in [0, 360).
inline float Repeat360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 here and needs the added turn to become
    // 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0)
        r += 360.0f;
    // A tiny negative angle such as -1e-6 rounds to exactly 360 when the turn is added in float.
    // Mapping that to 0 keeps the upper bound exclusive.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 half() { return {0.5f, 0.5f}; }

    // There is no range check: 0 selects x and every other index selects y. RectTransform uses
    // this to run one formula for either axis.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared distance: within 5 units means a result
    // of at most 25.
    float sqrMagnitude() const { return x * x + y * y; }
    // A vector too short to have a dependable direction becomes zero instead of being divided by
    // almost nothing. {3, 4} has length 5 and gives {0.6, 0.8}.
    Vector2 normalized() const {
        float m = magnitude();
        return m > Mathf::Epsilon ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) {
        return Vector2{a.x - b.x, a.y - b.y}.magnitude();
    }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Multiplies per component, for example a size by a pivot fraction: {200, 100} and {0.5, 1}
    // give {100, 100}.
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    // The divisor is not checked; zero yields infinities or NaN, so callers rule it out first.
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares exactly, without a tolerance. Values reached by different arithmetic can differ in
    // the last bit and then count as unequal.
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Together with the conversion below, this lets 2-D and 3-D vectors stand in for each other.
    // Going to Vector2 and back loses z, which returns as 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine
    constexpr operator Vector2() const { return {x, y}; }   // NOLINT

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }

    // Index 0 is x, 1 is y, and anything else falls through to z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > Mathf::Epsilon ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The order of the operands sets the sign: Cross(right, up) is {0, 0, 1}, which is forward,
    // and swapping them gives {0, 0, -1}. Parallel inputs give zero.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Only the clamp is added here; the arithmetic is left to LerpUnclamped.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float s) {
        return {a.x * s, a.y * s, a.z * s};
    }
    friend constexpr Vector3 operator*(float s, const Vector3& a) {
        return {a.x * s, a.y * s, a.z * s};
    }
    friend constexpr Vector3 operator/(const Vector3& a, float s) {
        return {a.x / s, a.y / s, a.z / s};
    }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) = default;
};

// Rotation as a unit quaternion. Euler angles follow the usual engine convention: applied
// about z, then x, then y.
struct Quaternion {
    // w starts at 1, so a default-constructed rotation is the identity and not an invalid all-zero
    // quaternion.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(const Vector3& degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // This is the conjugate, which equals the inverse only at unit length. A quaternion that has
    // drifted from that length has to be normalized first.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;
    // For unit quaternions, 1 or -1 means the same rotation, because q and -q turn a vector
    // identically.
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

    // Hamilton product, so the order of the operands matters: {1,0,0,0} * {0,1,0,0} is {0,0,1,0},
    // and the reverse is {0,0,-1,0}. Two unit inputs give a unit result, apart from rounding.
    friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(const Quaternion& q, const Vector3& v);
    // Compares the four numbers and not the rotation they stand for, so q and -q are unequal.
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) = default;
};

struct Color {
    // Alpha starts at 1, so a default Color is opaque black; use clear() for a fully transparent
    // one.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // From 8-bit channels.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255) {
        // Dividing by 255 and not 256 makes a full byte exactly 1; 128 becomes about 0.502.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Alpha is blended like the other channels and colours are not weighted by it: halfway from
    // clear to white is {0.5, 0.5, 0.5, 0.5}.
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    // Tints channel by channel: white leaves the other colour unchanged and alphas multiply, so
    // 0.5 on 0.5 gives 0.25. Results are not clamped, so inputs above 1 can stay above 1.
    friend constexpr Color operator*(const Color& a, const Color& b) {
        return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
    }
    friend constexpr bool operator==(const Color& a, const Color& b) = default;
};

// Axis-aligned rectangle: position is the minimum corner (bottom-left in y-up space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // The minimum edges are inside and the maximum edges outside, so a point on the border shared
    // by two adjoining rectangles belongs to one of them. {0, 0, 10, 10} holds (0, 0) but not (10,
    // 5). A zero or negative size holds nothing.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // The corners are not sorted. If a maximum lies below its minimum, the size turns negative and
    // Contains rejects every point.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// Affine 3-D transform (the bottom row of a 4x4 matrix is always 0 0 0 1).
// m[row][col]; a point p maps to (m[r][0] px + m[r][1] py + m[r][2] pz + m[r][3]).
struct Matrix4x4 {
    // Only the three rows that can vary are stored, and the initial values are the identity. The
    // last column is the translation.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    Vector3 MultiplyPoint(const Vector3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // Same result as MultiplyPoint: with a fixed bottom row there is no perspective divide to
    // leave out.
    Vector3 MultiplyPoint3x4(const Vector3& p) const { return MultiplyPoint(p); }
    // Leaves out the translation column, because a direction or offset does not change when the
    // space is moved. Rotation and scale still apply, so the length can change.
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The 2-D part used by the interface: x' = a x + c y + tx, y' = b x + d y + ty.
    float a() const { return m[0][0]; }
    // b and c are the off-diagonal terms and easy to swap: b is how much x adds to y', c how much
    // y adds to x'. A quarter turn with x' = -y and y' = x has a = 0, b = 1, c = -1, d = 0.
    float b() const { return m[1][0]; }
    float c() const { return m[0][1]; }
    float d() const { return m[1][1]; }
    float tx() const { return m[0][3]; }
    float ty() const { return m[1][3]; }
    Matrix4x4 inverse() const;
    friend Matrix4x4 operator*(const Matrix4x4& l, const Matrix4x4& r);
    // Exact element-by-element comparison, so it detects an unchanged matrix but not a nearly
    // equal one.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

}  // namespace engine
