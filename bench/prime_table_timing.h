#pragma once

namespace tessaval::bench {

struct TPrimeTableTimes {
    double BestMillis;
    double MedianMillis;
};

// Builds the prime table runs times, as the program does at every start, and
// gives the best and the median construction time.
TPrimeTableTimes TimePrimeTable(int runs);

} // namespace tessaval::bench
