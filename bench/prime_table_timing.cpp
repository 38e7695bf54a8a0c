#include "prime_table_timing.h"

#include "statistics.h"

#include "numbers/helper_threads.h"
#include "numbers/prime_table.h"
#include "numbers/vector_path.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tessaval::bench {

void PrintPrimeTableTimes(int runs)
{
    // Each path on the calling thread alone; then the program's path with
    // helpers, one, three and as many as the program takes here, where the
    // build starts helper threads at all (elsewhere the program's table is
    // its path alone).
    struct TConfiguration {
        numbers::TVectorPath Path;
        int Helpers;
    };
    std::vector<TConfiguration> configurations;
    for (const numbers::TVectorPath path : numbers::VectorPaths) {
        if (numbers::VectorPathSupported(path)) {
            configurations.push_back({path, 0});
        }
    }
    const std::size_t alone = configurations.size();
    const numbers::TVectorPath best = numbers::BestVectorPath();
    const int programHelpers = TESSAVAL_HELPER_THREADS ? numbers::TPrimes::DefaultHelpers() : 0;
    for (const int helpers : {1, 3, programHelpers}) {
        if (helpers > 0 && helpers <= programHelpers
            && (configurations.size() == alone || configurations.back().Helpers < helpers)) {
            configurations.push_back({best, helpers});
        }
    }
    std::vector<std::vector<double>> millis(configurations.size());
    std::int64_t checksum = 0;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t turn = 0; turn < configurations.size(); ++turn) {
            const std::size_t c = (turn + static_cast<std::size_t>(run)) % configurations.size();
            const auto start = std::chrono::steady_clock::now();
            const numbers::TPrimes primes(configurations[c].Path, configurations[c].Helpers);
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            millis[c].push_back(elapsed.count());
            // Read the result so that the construction cannot be dropped.
            checksum += primes.Count() + primes.Primes()[static_cast<std::size_t>(primes.Count())];
        }
    }
    if (checksum
        != static_cast<std::int64_t>(runs) * static_cast<std::int64_t>(configurations.size()) * (78499 + 1000003)) {
        std::fputs("prime table: the table is not the one expected\n", stderr);
    }
    const double baseline = Median(millis[0]);
    double bestAlone = baseline;
    for (std::size_t c = 0; c < configurations.size(); ++c) {
        const TConfiguration& configuration = configurations[c];
        const double median = Median(millis[c]);
        if (c < alone && configuration.Path == best) {
            bestAlone = median;
        }
        const bool programs = configuration.Path == best && configuration.Helpers == programHelpers;
        std::printf("prime table construction, %s path, %d helper%s, %d runs: best %.2f ms  median %.2f ms  "
                    "median/baseline %.2f",
                    numbers::VectorPathName(configuration.Path), configuration.Helpers,
                    configuration.Helpers == 1 ? "" : "s", runs, *std::min_element(millis[c].begin(), millis[c].end()),
                    median, median / baseline);
        if (c >= alone) {
            std::printf("  median/no helpers %.2f", median / bestAlone);
        }
        std::printf("%s\n", programs ? "  (the program's)" : "");
    }
    std::fflush(stdout);
}

} // namespace tessaval::bench
