// Vectors and angles. A vec3_t is a value; angles are pitch, yaw, roll in degrees (yaw turns about +z from +x
// towards +y; a positive pitch looks down). Everything here is a pure function of its arguments.
#pragma once

#include <cstdint>

struct vec3_t {
    float v[3];

    constexpr float& operator[](int i) { return v[i]; }
    constexpr float operator[](int i) const { return v[i]; }
    constexpr float* data() { return v; }
    constexpr const float* data() const { return v; }

    constexpr vec3_t& operator+=(const vec3_t& b) {
        for (int i = 0; i < 3; ++i) v[i] += b.v[i];
        return *this;
    }
    constexpr vec3_t& operator-=(const vec3_t& b) {
        for (int i = 0; i < 3; ++i) v[i] -= b.v[i];
        return *this;
    }
    constexpr vec3_t& operator*=(float s) {
        for (float& c : v) c *= s;
        return *this;
    }
    friend constexpr vec3_t operator+(vec3_t a, const vec3_t& b) { return a += b; }
    friend constexpr vec3_t operator-(vec3_t a, const vec3_t& b) { return a -= b; }
    friend constexpr vec3_t operator*(vec3_t a, float s) { return a *= s; }
    friend constexpr vec3_t operator*(float s, vec3_t a) { return a *= s; }
    friend constexpr vec3_t operator-(vec3_t a) { return a *= -1.0f; }
    friend constexpr bool operator==(const vec3_t& a, const vec3_t& b) {
        return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
    }
};

constexpr vec3_t vec3_origin = {{0, 0, 0}};

constexpr float DotProduct(const vec3_t& a, const vec3_t& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

constexpr vec3_t CrossProduct(const vec3_t& a, const vec3_t& b) {
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

constexpr int PITCH = 0;
constexpr int YAW = 1;
constexpr int ROLL = 2;

// A plane of a map: points p with normal · p = dist are on it. Bit i of `signbits` is set when normal[i] < 0;
// `type` 0-2 marks a plane along the x, y or z axis.
struct bspplane_t {
    vec3_t normal;
    float dist;
    uint8_t type;
    uint8_t signbits;
    uint8_t pad[2];
};

// Scales the vector to length 1 and returns its former length; a zero vector stays as it is and gives 0.
float VectorNormalizeInPlace(vec3_t& v);
float VectorLength(const vec3_t& v);
void AnglesToVectors(const vec3_t& angles, vec3_t& forward, vec3_t& right, vec3_t& up);
// The angles that look along `forward`; with `up` also the roll. Upward vectors give a negative pitch.
vec3_t VectorToAnglesWithUp(const vec3_t& forward, const vec3_t* up);
// A unit vector perpendicular to the non-zero `v`, from the axis of its smallest component.
vec3_t VectorMakePerpendicular(const vec3_t& v);
// `point` turned by `degrees` about the unit `axis`, by the right-hand rule.
vec3_t VectorRotateAboutAxis(const vec3_t& axis, const vec3_t& point, float degrees);
// 1 when the box is wholly in front of the plane, 2 when wholly behind, 3 when it crosses.
int BoxOnPlaneSide(const vec3_t& mins, const vec3_t& maxs, const bspplane_t& plane);
// A 4 x 4 column-major rotation about the axis (x, y, z), which is used as given.
void Matrix4_FromAxisAngle(float matrix[16], float radians, float x, float y, float z);
// Each angle within about an arc-second of a multiple of 90 degrees.
bool AnglesAreRightAngles(const vec3_t& angles);
// Sets `signbits` from the normal.
uint8_t PlaneSignBits(const bspplane_t& plane);
