#include "prime_table_timing.h"

#include "numbers/prime_table.h"
#include "numbers/vector_path.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tessaval::bench {

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

void PrintPrimeTableTimes(int runs)
{
    std::vector<numbers::TVectorPath> paths;
    for (const numbers::TVectorPath path : numbers::VectorPaths) {
        if (numbers::VectorPathSupported(path)) {
            paths.push_back(path);
        }
    }
    std::vector<std::vector<double>> millis(paths.size());
    std::int64_t checksum = 0;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t turn = 0; turn < paths.size(); ++turn) {
            const std::size_t p = (turn + static_cast<std::size_t>(run)) % paths.size();
            const auto start = std::chrono::steady_clock::now();
            const numbers::TPrimes primes(paths[p]);
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            millis[p].push_back(elapsed.count());
            // Read the result so that the construction cannot be dropped.
            checksum += primes.Count() + primes.Primes()[static_cast<std::size_t>(primes.Count())];
        }
    }
    if (checksum != static_cast<std::int64_t>(runs) * static_cast<std::int64_t>(paths.size()) * (78499 + 1000003)) {
        std::fputs("prime table: the table is not the one expected\n", stderr);
    }
    const double baseline = Median(millis[0]);
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const double median = Median(millis[p]);
        std::printf("prime table construction, %s path, %d runs: best %.2f ms  median %.2f ms  "
                    "median/baseline %.2f%s\n",
                    numbers::VectorPathName(paths[p]), runs, *std::min_element(millis[p].begin(), millis[p].end()),
                    median, median / baseline, paths[p] == numbers::BestVectorPath() ? "  (the program's)" : "");
    }
    std::fflush(stdout);
}

} // namespace tessaval::bench
