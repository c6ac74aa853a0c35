// Division kernels of one width each, the yardsticks of the table: count independent
// quotients q_i = a_i / b_i, and a chain of count dependent ones, for the latency.
#pragma once

#include <cstdint>

void divisions_scalar(const double* a, const double* b, double* q, int32_t count);
void divisions_sse2(const double* a, const double* b, double* q, int32_t count);
void divisions_avx2(const double* a, const double* b, double* q, int32_t count);
void divisions_avx512vl(const double* a, const double* b, double* q, int32_t count);
void divisions_avx512(const double* a, const double* b, double* q, int32_t count);

// v = v / b, count times, in every lane of the width; returns one lane of v.
double division_chain_scalar(double v, double b, int32_t count);
double division_chain_sse2(double v, double b, int32_t count);
double division_chain_avx2(double v, double b, int32_t count);
double division_chain_avx512vl(double v, double b, int32_t count);
double division_chain_avx512(double v, double b, int32_t count);

// v = v + b, count times: the clock ruler (one dependent addition each).
double addition_chain(double v, double b, int32_t count);

// p = d * p + c, count times, each operation rounded: one step of the nested evaluation.
double evaluation_chain(double p, double d, double c, int32_t count);
