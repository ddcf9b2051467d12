// The math builtins. Library functions run in double on the float argument.
#include "builtins/math_builtins.h"

#include <cmath>

#include "builtins/args.h"
#include "core/console.h"
#include "core/numbers.h"

namespace {

// One template serves the seven one-argument functions. The wrappers below give it a plain
// double(double) function to name, since the std versions are overloaded and an overload set would
// not pick one by itself.
template <double (*F)(double)>
void Unary() {
    PF_ReturnFloat(static_cast<float>(F(PF_Float(0))));
}

double Sin(double x) {
    return std::sin(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Sqrt(double x) {
    return std::sqrt(x);
}
double Tan(double x) {
    return std::tan(x);
}
double Asin(double x) {
    return std::asin(x);
}
double Acos(double x) {
    return std::acos(x);
}
double Atan(double x) {
    return std::atan(x);
}

// Writes three consecutive global slots starting at `slot`, the layout a script vector has in the
// globals.
void SetGlobalVector(int slot, const vec3_t& v) {
    for (int c = 0; c < 3; ++c) pr_globals[slot + c].f = v[c];
}

}  // namespace

void PF_sin() {
    Unary<Sin>();
}
void PF_cos() {
    Unary<Cos>();
}
void PF_sqrt() {
    Unary<Sqrt>();
}
void PF_tan() {
    Unary<Tan>();
}
void PF_asin() {
    Unary<Asin>();
}
void PF_acos() {
    Unary<Acos>();
}
void PF_atan() {
    Unary<Atan>();
}

void PF_atan2() {
    PF_ReturnFloat(static_cast<float>(std::atan2(double{PF_Float(0)}, double{PF_Float(1)})));
}

void PF_pow() {
    PF_ReturnFloat(static_cast<float>(std::pow(double{PF_Float(0)}, double{PF_Float(1)})));
}

// One argument gives the natural logarithm. A second one is the base, by division of logarithms:
// (8, 2) gives 2.079 / 0.693 = 3.
void PF_log() {
    double result = std::log(double{PF_Float(0)});
    if (PF_ArgCount() >= 2) result /= std::log(double{PF_Float(1)});
    PF_ReturnFloat(static_cast<float>(result));
}

void PF_mod() {
    const float a = PF_Float(0);
    const float n = PF_Float(1);
    if (n == 0) {
        Con_DWarning("PF_mod: mod by zero\n");
        PF_ReturnFloat(0);
        return;
    }
    // The quotient passes through a 32-bit integer, so 7 mod 3 is 7 / 3 = 2.33, taken as 2, and 7
    // - 2 * 3 = 1.
    const float t = static_cast<float>(FloatToInt<int32_t>(a / n));
    PF_ReturnFloat(a - t * n);
}

void PF_min() {
    float kept = PF_Float(0);
    for (int i = 1; i < PF_ArgCount(); ++i)
        if (PF_Float(i) < kept) kept = PF_Float(i);
    PF_ReturnFloat(kept);
}

void PF_max() {
    float kept = PF_Float(0);
    for (int i = 1; i < PF_ArgCount(); ++i)
        if (PF_Float(i) > kept) kept = PF_Float(i);
    PF_ReturnFloat(kept);
}

void PF_bound() {
    const float minimum = PF_Float(0);
    const float value = PF_Float(1);
    const float maximum = PF_Float(2);
    // The upper limit is applied first and the lower one last, so the minimum wins when the limits
    // cross: (5, 3, 1) gives low = 1 and returns 5.
    const float low = value < maximum ? value : maximum;
    PF_ReturnFloat(minimum > low ? minimum : low);
}

// Reduced by a remainder rather than by steps of 360, so that huge values and infinities end.
void PF_anglemod() {
    const float value = PF_Float(0);
    if (std::isnan(value)) {
        PF_ReturnFloat(value);
        return;
    }
    // Infinity needs its own answer, because fmod of an infinity is NaN.
    if (std::isinf(value)) {
        PF_ReturnFloat(0);
        return;
    }
    float result = std::fmod(value, 360.0f);
    // fmod keeps the sign of its argument: -450 leaves -90, which becomes 270. A tiny negative
    // remainder such as -0.000001 rounds to exactly 360 in float here, which the next line folds
    // to 0.
    if (result < 0) result += 360.0f;
    if (result == 360.0f || result == 0) result = 0;  // also turns -0 into 0
    PF_ReturnFloat(result);
}

// Positive quantities shift left, negative ones right: (16, -2) gives 4. Counts are masked to
// 0..31, since a shift by 32 or more is undefined, so (1, 33) gives 2. The unsigned casts keep the
// left shift and the negation of the smallest integer free of signed overflow.
void PF_bitshift() {
    const int32_t number = PF_FloatToInt(0);
    const int32_t quantity = PF_FloatToInt(1);
    int32_t result;
    if (quantity >= 0)
        result = static_cast<int32_t>(static_cast<uint32_t>(number) << (quantity & 31));
    else
        result = number >> ((0u - static_cast<uint32_t>(quantity)) & 31);
    PF_ReturnFloat(static_cast<float>(result));
}

void PF_crossproduct() {
    PF_ReturnVector(CrossProduct(PF_Vector(0), PF_Vector(1)));
}

void PF_vectorvectors() {
    vec3_t forward = PF_Vector(0);
    VectorNormalizeInPlace(forward);
    vec3_t right = vec3_origin;
    if (forward[0] != 0 || forward[1] != 0) {
        // A horizontal vector at right angles to forward: (1, 0, 0) gives right (0, -1, 0), and
        // the cross product below then gives up (0, 0, 1).
        right = {{forward[1], -forward[0], 0}};
        VectorNormalizeInPlace(right);
    } else if (forward[2] != 0) {
        // Straight up or down has no horizontal part to turn, so right is fixed. A zero forward
        // leaves all three vectors zero.
        right = {{0, -1, 0}};
    }
    SetGlobalVector(GLOBAL_V_FORWARD, forward);
    SetGlobalVector(GLOBAL_V_RIGHT, right);
    SetGlobalVector(GLOBAL_V_UP, CrossProduct(right, forward));
}

void PF_vectoangles2() {
    const vec3_t forward = PF_Vector(0);
    const vec3_t up = PF_Vector(1);
    // Without a second argument the up vector is passed as null rather than as whatever the
    // parameter slot holds.
    vec3_t angles = VectorToAnglesWithUp(forward, PF_ArgCount() >= 2 ? &up : nullptr);
    angles[0] = -angles[0];
    PF_ReturnVector(angles);
}
