#pragma once

// Whether this build holds the x86 vector paths. A file that has them builds
// each vector function with the compiler's target attribute for its own
// instructions and calls it only after VectorPathSupported has said that the
// processor has them; the rest of the file, and of the program, keeps to the
// x86-64 baseline, so the program runs on every x86-64 processor. Elsewhere
// only the baseline path exists.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TESSAVAL_X86_PATHS 1
#include <immintrin.h>
#else
#define TESSAVAL_X86_PATHS 0
#endif
