#include "core/mathlib.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double RADIANS_TO_DEGREES = 180.0 / 3.14159265358979323846;

float Radians(float degrees) {
    return static_cast<float>(degrees * DEGREES_TO_RADIANS);
}

float Degrees(double radians) {
    return static_cast<float>(radians * RADIANS_TO_DEGREES);
}

// A rotation of the plane by `degrees` about z, as a 3 x 3 row-major matrix.
void RotationAboutZ(float degrees, float m[3][3]) {
    const float r = Radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    m[0][0] = c, m[0][1] = -s, m[0][2] = 0;
    m[1][0] = s, m[1][1] = c, m[1][2] = 0;
    m[2][0] = 0, m[2][1] = 0, m[2][2] = 1;
}

void Multiply(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

}  // namespace

float VectorLength(const vec3_t& v) {
    const float squares = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}

float VectorNormalizeInPlace(vec3_t& v) {
    const float length = VectorLength(v);
    if (length != 0) {
        const float inverse = 1.0f / length;
        v *= inverse;
    }
    return length;
}

void AnglesToVectors(const vec3_t& angles, vec3_t& forward, vec3_t& right, vec3_t& up) {
    const float yaw = Radians(angles[YAW]);
    const float pitch = Radians(angles[PITCH]);
    const float roll = Radians(angles[ROLL]);
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sr = std::sin(roll), cr = std::cos(roll);
    forward = {{cp * cy, cp * sy, -sp}};
    right = {{-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp}};
    up = {{cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp}};
}

vec3_t VectorToAnglesWithUp(const vec3_t& forward, const vec3_t* up) {
    if (forward[0] == 0 && forward[1] == 0) {
        if (forward[2] > 0) {
            const float yaw = up ? Degrees(std::atan2(-(*up)[1], -(*up)[0])) : 0;
            return {{-90, yaw, 0}};
        }
        const float yaw = up ? Degrees(std::atan2((*up)[1], (*up)[0])) : 0;
        return {{90, yaw, 0}};
    }
    const double yaw = std::atan2(forward[1], forward[0]);
    const double pitch = -std::atan2(forward[2], std::sqrt(forward[0] * forward[0] + forward[1] * forward[1]));
    double roll = 0;
    if (up) {
        const vec3_t left = {{static_cast<float>(-std::sin(yaw)), static_cast<float>(std::cos(yaw)), 0}};
        const vec3_t top = {{static_cast<float>(std::sin(pitch) * std::cos(yaw)),
                             static_cast<float>(std::sin(pitch) * std::sin(yaw)), static_cast<float>(std::cos(pitch))}};
        roll = -std::atan2(DotProduct(*up, left), DotProduct(*up, top));
    }
    return {{Degrees(pitch), Degrees(yaw), Degrees(roll)}};
}

vec3_t VectorMakePerpendicular(const vec3_t& v) {
    int axis = 0;
    float smallest = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) < smallest) {
            axis = i;
            smallest = std::fabs(v[i]);
        }
    }
    vec3_t e = vec3_origin;
    e[axis] = 1.0f;
    vec3_t out = e - v * (DotProduct(v, e) / DotProduct(v, v));
    VectorNormalizeInPlace(out);
    return out;
}

vec3_t VectorRotateAboutAxis(const vec3_t& axis, const vec3_t& point, float degrees) {
    const vec3_t vf = axis;
    const vec3_t vr = VectorMakePerpendicular(axis);
    const vec3_t vup = CrossProduct(vf, vr);  // so that vr, vup, vf are right-handed
    const float frame[3][3] = {{vr[0], vup[0], vf[0]}, {vr[1], vup[1], vf[1]}, {vr[2], vup[2], vf[2]}};
    const float inverse[3][3] = {{vr[0], vr[1], vr[2]}, {vup[0], vup[1], vup[2]}, {vf[0], vf[1], vf[2]}};
    float turn[3][3];
    RotationAboutZ(degrees, turn);
    float partial[3][3], rotation[3][3];
    Multiply(frame, turn, partial);
    Multiply(partial, inverse, rotation);
    vec3_t out;
    for (int i = 0; i < 3; ++i)
        out[i] = rotation[i][0] * point[0] + rotation[i][1] * point[1] + rotation[i][2] * point[2];
    return out;
}

int BoxOnPlaneSide(const vec3_t& mins, const vec3_t& maxs, const bspplane_t& plane) {
    if (plane.signbits > 7) Sys_Error("BoxOnPlaneSide:  Bad signbits");
    vec3_t near, far;
    for (int i = 0; i < 3; ++i) {
        const bool negative = plane.signbits & (1 << i);
        near[i] = negative ? mins[i] : maxs[i];
        far[i] = negative ? maxs[i] : mins[i];
    }
    const float dist1 = DotProduct(plane.normal, near);
    const float dist2 = DotProduct(plane.normal, far);
    int sides = 0;
    if (dist1 >= plane.dist) sides = 1;
    if (dist2 < plane.dist) sides |= 2;
    return sides;
}

void Matrix4_FromAxisAngle(float matrix[16], float radians, float x, float y, float z) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float columns[16] = {
        x * x * t + c,
        x * y * t + s * z,
        x * z * t - s * y,
        0,
        x * y * t - s * z,
        y * y * t + c,
        y * z * t + s * x,
        0,
        x * z * t + s * y,
        y * z * t - s * x,
        z * z * t + c,
        0,
        0,
        0,
        0,
        1,
    };
    for (int i = 0; i < 16; ++i) matrix[i] = columns[i];
}

bool AnglesAreRightAngles(const vec3_t& angles) {
    constexpr int64_t RIGHT_ANGLE_SECONDS = 90 * 3600;
    for (int i = 0; i < 3; ++i) {
        const int64_t seconds = FloatToInt<int64_t>(static_cast<double>(angles[i] * 3600.0f));
        int64_t remainder = (seconds + 1) % RIGHT_ANGLE_SECONDS;
        if (remainder < 0) remainder += RIGHT_ANGLE_SECONDS;
        if (remainder > 2) return false;
    }
    return true;
}

uint8_t PlaneSignBits(const bspplane_t& plane) {
    uint8_t bits = 0;
    for (int i = 0; i < 3; ++i)
        if (plane.normal[i] < 0) bits |= static_cast<uint8_t>(1 << i);
    return bits;
}
