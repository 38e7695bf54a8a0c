// The memory left to the program on Windows. An allocation fails where the
// system's commit limit (physical memory and page file together) is reached,
// where the process's address space is used up, or at the memory limit of a
// job object the process runs in (one that a launcher, a service host or a
// sandbox made); Qt does not survive any of them.

#include "platform/desktop/address_space.h"

#include "platform/desktop/translation.h"
#include "platform/desktop/windows/memory_left.h"

#include <algorithm>
#include <stdexcept>

#include <windows.h>

#include <psapi.h>

namespace tessaval::platform {

namespace {

constexpr std::size_t MiB = std::size_t(1024) * 1024;

// What the program commits on Windows, measured under wine, which runs the
// program's own code but maps wine's libraries in place of Windows's and
// reports no commit (GetProcessMemoryInfo gives 0): the private memory of
// the process as Linux counts it (Private_Dirty) once the window had shown
// and the odd-first search had listed its 1496 lines, on Xvfb, Qt 6.4:
// 84 MiB in three runs. Half as much again, for the error box's reserve,
// other fonts and screens, and a real Windows's own libraries.
constexpr std::size_t WindowsNeed = 128 * MiB;

} // namespace

std::size_t AddressSpaceToStart(const std::string& /*platform*/, bool /*openGL*/)
{
    return WindowsNeed;
}

void CheckMemoryToStart(const std::string& platform, bool openGL)
{
    const std::size_t need = AddressSpaceToStart(platform, openGL);
    const std::size_t limit = JobMemoryLimit(CurrentMemoryFigures());
    if (limit == 0 || limit >= need) {
        return;
    }
    //: %1: the memory limit of the job object the program runs in, in mebibytes, %2: what the program needs,
    //: in mebibytes
    throw std::runtime_error(Message("AddressSpace",
                                     QT_TRANSLATE_NOOP("AddressSpace",
                                                       "not enough memory to start: the job the program runs in "
                                                       "limits its memory to %1 MiB, and the program needs %2 MiB"),
                                     -1, std::to_string(limit / MiB), std::to_string(need / MiB)));
}

std::size_t AddressSpaceLeft()
{
    return MemoryLeft(CurrentMemoryFigures());
}

TMemoryFigures CurrentMemoryFigures()
{
    TMemoryFigures figures;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        figures.CommitLeft = status.ullAvailPageFile;
        figures.AddressSpaceLeft = status.ullAvailVirtual;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    // With no handle, the job the process runs in; it fails outside one.
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr)) {
        const DWORD flags = job.BasicLimitInformation.LimitFlags;
        if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
            figures.ProcessLimit = job.ProcessMemoryLimit;
        }
        if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
            figures.JobLimit = job.JobMemoryLimit;
            figures.JobPeak = job.PeakJobMemoryUsed;
        }
    }
    if (figures.ProcessLimit != 0) {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        // Where it cannot be read, the process is taken to be at its limit.
        figures.ProcessCommitted =
            GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters)
            ? counters.PrivateUsage
            : figures.ProcessLimit;
    }
    return figures;
}

std::size_t MemoryLeft(const TMemoryFigures& figures)
{
    const auto left = [](std::size_t limit, std::size_t used) { return used < limit ? limit - used : 0; };
    std::size_t memory = std::min(figures.CommitLeft, figures.AddressSpaceLeft);
    if (figures.ProcessLimit != 0) {
        memory = std::min(memory, left(figures.ProcessLimit, figures.ProcessCommitted));
    }
    if (figures.JobLimit != 0) {
        memory = std::min(memory, left(figures.JobLimit, figures.JobPeak));
    }
    return memory;
}

std::size_t JobMemoryLimit(const TMemoryFigures& figures)
{
    if (figures.ProcessLimit != 0 && figures.JobLimit != 0) {
        return std::min(figures.ProcessLimit, figures.JobLimit);
    }
    return figures.ProcessLimit != 0 ? figures.ProcessLimit : figures.JobLimit;
}

bool MemoryLeftIsAnAddressSpaceLimit()
{
    return false;
}

} // namespace tessaval::platform
