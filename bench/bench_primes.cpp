// tessaval-bench-primes: times the construction of the prime table, which
// runs at every start of the program, on each vector path this machine has,
// and prints the best and the median of a number of runs in milliseconds and
// each path against the baseline. tessaval-bench prints the same figures.

#include "prime_table_timing.h"

int main()
{
    constexpr int Runs = 20;
    tessaval::bench::PrintPrimeTableTimes(Runs);
    return 0;
}
