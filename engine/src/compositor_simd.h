#pragma once
// Functions built for AVX2 inside a build for every x86-64 processor; they
// run only where kernels::haveAvx2() says the processor has it.
#define TALVEX_AVX2 __attribute__((target("avx2")))
