#pragma once

#include <array>

namespace tessaval::numbers {

// The instruction sets that the program's vector code is built for. Baseline
// is what every x86-64 processor has (SSE2), and the only one elsewhere; the
// others are used only where the processor and the system support them,
// which is decided at run time, so the program runs on any x86-64 machine.
enum class TVectorPath { Baseline, Avx2, Avx512 };
inline constexpr std::array<TVectorPath, 3> VectorPaths = {TVectorPath::Baseline, TVectorPath::Avx2,
                                                           TVectorPath::Avx512};

// "baseline", "avx2", "avx512".
const char* VectorPathName(TVectorPath path);

// Whether this machine can run the path; the baseline always. For AVX-512,
// the foundation instructions (AVX512F) are what is asked for.
bool VectorPathSupported(TVectorPath path);

// The widest path this machine supports.
TVectorPath BestVectorPath();

} // namespace tessaval::numbers
