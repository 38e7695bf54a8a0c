#include "numbers/vector_path.h"

#include "numbers/vector_instructions.h"

namespace tessaval::numbers {

const char* VectorPathName(TVectorPath path)
{
    switch (path) {
    case TVectorPath::Baseline:
        return "baseline";
    case TVectorPath::Avx2:
        return "avx2";
    case TVectorPath::Avx512:
        return "avx512";
    }
    return "?";
}

bool VectorPathSupported(TVectorPath path)
{
    switch (path) {
    case TVectorPath::Baseline:
        return true;
#if TESSAVAL_X86_PATHS
    // The compiler's processor check also asks the system whether it saves
    // the registers of these instruction sets.
    case TVectorPath::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    case TVectorPath::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f");
#else
    case TVectorPath::Avx2:
    case TVectorPath::Avx512:
        return false;
#endif
    }
    return false;
}

TVectorPath BestVectorPath()
{
    for (auto path = VectorPaths.rbegin(); path != VectorPaths.rend(); ++path) {
        if (VectorPathSupported(*path)) {
            return *path;
        }
    }
    return TVectorPath::Baseline;
}

} // namespace tessaval::numbers
