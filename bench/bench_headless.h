#pragma once

// The searches without a window: each button's search on every scan path
// against the plain C search (tessaval-bench-c) and the floor, and the memo
// lines of one search; what the window modes take of them.

#include "search/grid_search.h"

#include <chrono>
#include <cstdint>

namespace tessaval::bench {

template <class F>
double SecondsOf(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the odd-first or the even-first search.
void Search(search::TGridSearch& search, bool oddsFirst);

// The seconds one search takes headless, on the program's scan path; sets
// the number of solutions it found.
double RunHeadless(bool oddsFirst, std::int32_t& solutions);

// One run of the plain C search, the program tessaval-bench-c beside this
// one, as it reports itself.
struct TCSearchRun {
    bool Ran = false;
    int Solutions = 0;
    double Seconds = 0.0;
    int Board[17] = {};
};
TCSearchRun RunCSearch(bool oddsFirst);

// Each search headless and the plain C search, side by side, the given
// number of rounds; prints each round and the medians and returns the exit
// status: 1 where the two searches disagree or the C search did not run.
int RunHeadlessAgainstC(int rounds);

// Prints the memo lines of one search; returns the exit status.
int PrintMemoLines(bool oddsFirst);

} // namespace tessaval::bench
