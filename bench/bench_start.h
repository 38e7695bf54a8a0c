#pragma once

// The time from a process's start to its window on the screen: the program's
// main window against two floors, a bare Qt Widgets window of the same size
// and the same window with one line of text, each a separate minimal program
// (tessaval-bench-bare, tessaval-bench-text) beside the program's own start
// (tessaval-bench-program), each start a fresh process, taking turns.

namespace tessaval::bench {

// Runs the rounds with the three programs found in the given folder and
// prints the medians and the program's ratios to both floors; returns the
// exit status.
int RunStartupComparison(const char* folder, int rounds);

} // namespace tessaval::bench
