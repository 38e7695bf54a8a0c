// tessaval-bench-primes: times the construction of the prime table, which
// runs at every start of the program, and prints the best and the median of
// a number of runs in milliseconds. tessaval-bench prints the same figure.

#include "prime_table_timing.h"

#include <cstdio>

int main()
{
    constexpr int Runs = 20;
    const tessaval::bench::TPrimeTableTimes times = tessaval::bench::TimePrimeTable(Runs);
    std::printf("prime table construction, %d runs: best %.2f ms  median %.2f ms\n", Runs, times.BestMillis,
                times.MedianMillis);
    return 0;
}
