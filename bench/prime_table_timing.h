#pragma once

namespace tessaval::bench {

// Builds the prime table runs times on each path this machine supports, as
// the program does at every start (on the widest path), the paths taking
// turns, and prints each path's best and median construction time and its
// median against the baseline path's.
void PrintPrimeTableTimes(int runs);

} // namespace tessaval::bench
