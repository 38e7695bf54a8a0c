#pragma once

// The time from a process's start to its window on the screen: the program's
// main window against two floors, a bare Qt Widgets window of the same size
// and the same window with one line of text, each a separate minimal program
// (tessaval-bench-bare, tessaval-bench-text) beside the program's own start
// (tessaval-bench-program), each start a fresh process, taking turns.

#include <string>
#include <vector>

namespace tessaval::bench {

// Runs the rounds with the three programs found in the given folder, and
// any others named (the program's start as an older build made it, say),
// and prints the medians and each program's ratios to both floors; returns
// the exit status.
int RunStartupComparison(const std::string& folder, int rounds, const std::vector<std::string>& others);

} // namespace tessaval::bench
