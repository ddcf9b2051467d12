// Vectors and angles. A vec3_t is a value; angles are pitch, yaw, roll in degrees.
#pragma once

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
