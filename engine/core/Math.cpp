/*
 * Implements rotation and affine-transform maths on quaternions and 3x4 matrices. Angles come in
 * and go out in degrees and are radians in between. Euler and eulerAngles share one turn order, so
 * a change to either must be matched in the other. Rotating a vector and TRS use the quaternion as
 * given and expect unit length, while eulerAngles normalises a copy first.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about z gives z and w of about 0.707.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(const Vector3& d) {
    // Rotation about z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(d.x, Vector3{1, 0, 0});
    Quaternion qy = AngleAxis(d.y, Vector3{0, 1, 0});
    Quaternion qz = AngleAxis(d.z, Vector3{0, 0, 1});
    return qy * qx * qz;
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < Mathf::Epsilon)
        return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler() for the z-x-y order. Rotation matrix elements from the quaternion.
    Quaternion q = normalized();
    // For this turn order m12 is -sin(x). A 30-degree x turn has q.x 0.259 and q.w 0.966, so m12
    // is -0.5 and asin(0.5) gives 30 back.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, column 2
    // Rounding can push the value just past 1, where asin returns NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        ex = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // With z taken as 0, m20 is -sin(y) and m00 is cos(y).
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    auto tidy = [](float rad) {
        float deg = Mathf::Repeat360(rad * Mathf::Rad2Deg);
        // Snap values within a hair of a whole degree count so that 90 reads as 90.
        float rounded = std::round(deg * 1e4f) / 1e4f;
        // 359.99998 rounds up to 360, which is reported as 0.
        return rounded >= 360.0f ? 0.0f : rounded;
    };
    return {tidy(ex), tidy(ey), tidy(ez)};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = b0;
    float cosom = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter way round.
    if (cosom < 0) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Nearly equal rotations would divide by a sine close to 0, so they are blended linearly and
    // the final normalized() restores unit length.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float om = std::acos(cosom);
        float so = std::sin(om);
        k0 = std::sin((1 - t) * om) / so;
        k1 = std::sin(t * om) / so;
    }
    return Quaternion{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1,
                      a.w * k0 + b.w * k1}
        .normalized();
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + 2 w (u x v) + 2 u x (u x v)
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each column is scaled by its own axis, so a point is scaled, then rotated, then moved. Scale
    // x 2 with 90 degrees about z sends (1,0,0) to (0,2,0) plus t.
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = 2 * (xy - wz) * s.y;
    r.m[0][2] = 2 * (xz + wy) * s.z;
    r.m[0][3] = t.x;
    r.m[1][0] = 2 * (xy + wz) * s.x;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = 2 * (yz - wx) * s.z;
    r.m[1][3] = t.y;
    r.m[2][0] = 2 * (xz - wy) * s.x;
    r.m[2][1] = 2 * (yz + wx) * s.y;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 operator*(const Matrix4x4& l, const Matrix4x4& r) {
    Matrix4x4 o;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = l.m[i][0] * r.m[0][j] + l.m[i][1] * r.m[1][j] + l.m[i][2] * r.m[2][j];
            // The fourth row is not stored and counts as 0 0 0 1, so only the last column picks up
            // l's translation. The product applies r first, then l.
            if (j == 3)
                v += l.m[i][3];
            o.m[i][j] = v;
        }
    }
    return o;
}

Matrix4x4 Matrix4x4::inverse() const {
    const float(&a)[3][4] = m;
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    Matrix4x4 o;
    // A uniform scale of 0.00001 has a determinant near 1e-15 and lands here too.
    if (std::fabs(det) < 1e-12f) {
        // A degenerate (zero-scale) transform has no inverse; map everything to its origin.
        for (auto& row : o.m)
            for (float& v : row)
                v = 0;
        return o;
    }
    float id = 1.0f / det;
    o.m[0][0] = c00 * id;
    o.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    o.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    o.m[1][0] = c01 * id;
    o.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    o.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    o.m[2][0] = c02 * id;
    o.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    o.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    for (int i = 0; i < 3; ++i) {
        // Needs columns 0 to 2 finished, as it sends the old translation through them: scale 2
        // with offset 10 inverts to scale 0.5 and offset -5.
        o.m[i][3] = -(o.m[i][0] * a[0][3] + o.m[i][1] * a[1][3] + o.m[i][2] * a[2][3]);
    }
    return o;
}

}  // namespace engine
