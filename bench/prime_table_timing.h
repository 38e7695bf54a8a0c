#pragma once

namespace tessaval::bench {

// Builds the prime table runs times on each path this machine supports on
// the calling thread alone, and on the program's (widest) path with helper
// threads, one, three and as many as the program takes, as it does at every
// start, where the build starts helper threads (a build without threads
// measures the paths alone); all of them taking turns. Prints each one's
// best and median construction time, its median against the baseline
// path's, and the helpers' medians against the same path without helpers.
void PrintPrimeTableTimes(int runs);

} // namespace tessaval::bench
