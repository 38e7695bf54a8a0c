#include "prime_table_timing.h"

#include "numbers/prime_table.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tessaval::bench {

TPrimeTableTimes TimePrimeTable(int runs)
{
    std::vector<double> millis;
    millis.reserve(static_cast<std::size_t>(runs));
    std::int64_t checksum = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const numbers::TPrimes primes;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        millis.push_back(elapsed.count());
        // Read the result so that the construction cannot be dropped.
        checksum += primes.Count() + primes.Primes()[static_cast<std::size_t>(primes.Count())];
    }
    if (checksum != static_cast<std::int64_t>(runs) * (78499 + 1000003)) {
        std::fputs("prime table: the table is not the one expected\n", stderr);
    }
    std::sort(millis.begin(), millis.end());
    const std::size_t middle = millis.size() / 2;
    const double median = millis.size() % 2 == 1 ? millis[middle] : (millis[middle - 1] + millis[middle]) / 2.0;
    return {millis.front(), median};
}

} // namespace tessaval::bench
