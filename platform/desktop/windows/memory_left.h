#pragma once

#include <cstddef>

namespace tessaval::platform {

// What limits the memory the program may still commit on Windows, in bytes,
// as the system tells it now.
struct TMemoryFigures {
    std::size_t CommitLeft = 0;       // the system's commit limit less what is committed
    std::size_t AddressSpaceLeft = 0; // the process's address space not yet reserved
    std::size_t ProcessLimit = 0;     // the job's limit on each process's commit; 0: none
    std::size_t ProcessCommitted = 0; // what the process has committed (its private bytes)
    std::size_t JobLimit = 0;         // the job's limit on all its processes together; 0: none
    // What the job's processes have committed at most so far: what they
    // commit now is not told, and the peak is never less.
    std::size_t JobPeak = 0;
};

// The figures now: GlobalMemoryStatusEx, the job's limits
// (QueryInformationJobObject; none outside a job) and the process's commit
// (GetProcessMemoryInfo).
TMemoryFigures CurrentMemoryFigures();

// The least of what each limit leaves: what AddressSpaceLeft tells.
std::size_t MemoryLeft(const TMemoryFigures& figures);

// The lower of the job's two limits, or the one it has; 0 where it has none.
std::size_t JobMemoryLimit(const TMemoryFigures& figures);

} // namespace tessaval::platform
