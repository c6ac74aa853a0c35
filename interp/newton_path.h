// The ways newton_interpolate can run its divided differences. Every path gives the same bits:
// each lane does the scalar routine's two subtractions and its division on the same operands.
#pragma once

#include <cstdint>

inline constexpr int32_t newton_path_scalar = 0;
inline constexpr int32_t newton_path_sse2 = 1;
inline constexpr int32_t newton_path_avx2 = 2;
// AVX-512 instructions on 256-bit registers (AVX-512VL), and on 512-bit ones.
inline constexpr int32_t newton_path_avx512vl = 3;
inline constexpr int32_t newton_path_avx512 = 4;
inline constexpr int32_t newton_path_count = 5;

// True when this build has the path and both the CPU and the operating system support it
// (CPUID, and XGETBV for the YMM and ZMM state).
bool newton_path_available(const int32_t& path);

// The widest available instruction set's path; with AVX-512, the register width that runs
// the table quicker on this processor (measured once, on the first call, in about 0.1 ms).
int32_t newton_best_path();

// The path in use. The first call picks it: the one named by the environment variable
// RUNGE_NEWTON_PATH (scalar, sse2, avx2, avx512vl, avx512) if that is available, else the
// best one.
int32_t newton_path();

// Uses path from now on, or the best one if this machine lacks it; returns the path now in
// use.
int32_t newton_use_path(const int32_t& path);

// "scalar", "sse2", "avx2", "avx512vl" or "avx512"; "unknown" for any other code.
const char* newton_path_name(const int32_t& path);

// The code of a path name, -1 when the name is none of them.
int32_t newton_path_code(const char* name);
