#pragma once

// The time from a process's start to its window on the screen: the program's
// main window, against a bare toolkit window of the same size that the bench
// shows itself, each in processes of its own, taking turns.

namespace tessaval::bench {

// Runs the rounds and prints the medians and their ratio; returns the exit status.
int RunStartupComparison(const char* benchProgram);

// The child's part: "program" starts the program as its entry does, "bare"
// only the toolkit and a window; either says so on standard output once its
// window is on the screen, and ends there. Returns the exit status.
int RunStartupChild(const char* which);

} // namespace tessaval::bench
