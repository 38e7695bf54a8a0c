#pragma once

// What the bench needs of the system it runs on, one source per system
// (bench_system.cpp for POSIX, bench_system_windows.cpp for Windows): the
// folder it runs from, the plain C search started as a program of its own
// with its output to read, and standard output that writes the bytes it is
// given.

#include <cstdio>
#include <string>

namespace tessaval::bench {

#if !defined(_WIN32)
// The folder this program runs from, where the build puts the programs it
// starts; empty where it cannot be read. (The window modes, which alone
// need it, are built for Linux only.)
std::string BenchFolder();
#endif

// Starts the plain C search, tessaval-bench-c beside this program, for the
// odd-first or the even-first search, and returns its standard output to
// read; null where it could not be started.
std::FILE* StartCSearch(bool oddsFirst);

// Waits for the program that StartCSearch started and closes its output;
// true where it ended with status 0.
bool EndCSearch(std::FILE* output);

// Makes standard output write each byte as it is given, so that the memo
// lines end in "\n" alone on every system, as the memo's own lines do.
void WriteStdoutUntranslated();

} // namespace tessaval::bench
