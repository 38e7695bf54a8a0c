#include "numbers/vector_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using tessaval::numbers::BestVectorPath;
using tessaval::numbers::TVectorPath;
using tessaval::numbers::VectorPathName;
using tessaval::numbers::VectorPathSupported;

// The instruction sets the kernel reports for the first processor, the
// "flags" line of /proc/cpuinfo. The kernel leaves out a set whose registers
// it does not save, as the run-time check does.
std::set<std::string> ProcessorFlags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("flags", 0) == 0) {
            std::istringstream words(line.substr(line.find(':') + 1));
            std::set<std::string> flags;
            for (std::string word; words >> word;) {
                flags.insert(word);
            }
            return flags;
        }
    }
    return {};
}

// A build that lost its vector paths (the compiler check in
// vector_instructions.h false on x86-64) would pass every test of a path with
// that path skipped; here it fails.
TEST(VectorPaths, AreSupportedExactlyWhereTheProcessorHasTheirInstructions)
{
#if defined(__x86_64__)
    const std::set<std::string> flags = ProcessorFlags();
    ASSERT_TRUE(flags.contains("sse2")) << "no flags line in /proc/cpuinfo";
#else
    // Elsewhere the baseline is the only path.
    const std::set<std::string> flags = {"sse2"};
#endif
    const struct {
        TVectorPath path;
        const char* flag;
    } cases[] = {{TVectorPath::Baseline, "sse2"}, {TVectorPath::Avx2, "avx2"}, {TVectorPath::Avx512, "avx512f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(VectorPathName(c.path));
        EXPECT_EQ(VectorPathSupported(c.path), flags.contains(c.flag));
    }
    const TVectorPath widest = flags.contains("avx512f") ? TVectorPath::Avx512
        : flags.contains("avx2")                         ? TVectorPath::Avx2
                                                         : TVectorPath::Baseline;
    EXPECT_EQ(BestVectorPath(), widest);
}

} // namespace
