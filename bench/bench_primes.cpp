// tessaval-bench-primes: times the construction of the prime table, which
// runs at every start of the program, and prints the best and the median of
// a number of runs in milliseconds.

#include "numbers/prime_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 20;

} // namespace

int main()
{
    using tessaval::numbers::TPrimes;

    std::vector<double> millis;
    millis.reserve(Runs);
    std::int64_t checksum = 0;
    for (int run = 0; run < Runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const TPrimes primes;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        millis.push_back(elapsed.count());
        // Read the result so that the construction cannot be dropped.
        checksum += primes.Count() + primes.Primes()[primes.Count()];
    }
    std::sort(millis.begin(), millis.end());
    const double median = (millis[Runs / 2 - 1] + millis[Runs / 2]) / 2.0;
    std::printf("prime table construction, %d runs: best %.2f ms  median %.2f ms  (checksum %lld)\n", Runs,
                millis.front(), median, static_cast<long long>(checksum));
    return 0;
}
