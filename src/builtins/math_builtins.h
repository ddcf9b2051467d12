// Trigonometry, powers and logarithms, remainders, minimum and maximum, clamping, angle reduction, shifts and
// vector frames, for both instances.
#pragma once

void PF_sin();
void PF_cos();
void PF_sqrt();
void PF_tan();
void PF_asin();
void PF_acos();
void PF_atan();
void PF_atan2();
void PF_pow();
void PF_log();
void PF_mod();
void PF_min();
void PF_max();
void PF_bound();
void PF_anglemod();
void PF_bitshift();
void PF_crossproduct();
void PF_vectorvectors();
void PF_vectoangles2();
