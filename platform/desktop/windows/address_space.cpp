// The memory left to the program on Windows. An allocation fails where the
// system's commit limit (physical memory and page file together) is reached,
// where the process's address space is used up, or at the memory limit of a
// job object the process runs in (one that a launcher, a service host or a
// sandbox made); Qt does not survive any of them.

#include "platform/desktop/address_space.h"

#include "platform/desktop/translation.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <windows.h>

#include <psapi.h>

namespace tessaval::platform {

namespace {

constexpr std::size_t MiB = std::size_t(1024) * 1024;

// What the program commits on Windows: start, both searches, the memo's 1496
// lines and the close, read as the process's peak commit
// (PeakPagefileUsage) at its end, under wine on Xvfb, Qt 6.4: 19 - 21 MiB in
// ten runs. Twice that, for other fonts, screens, scales and a real Windows,
// which maps its own libraries differently.
constexpr std::size_t WindowsNeed = 48 * MiB;

// The memory limits of the job the process runs in: per process and for the
// whole job, 0 where there is none; both 0 outside a job.
struct TJobLimits {
    std::size_t Process = 0;
    std::size_t Job = 0;
    // What the job's processes have committed at most so far, for the job's
    // limit: what they commit now is not told, and the peak is never less.
    std::size_t JobPeak = 0;
};

TJobLimits JobLimits()
{
    TJobLimits limits;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    // With no handle, the job the process runs in; it fails outside one.
    if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr)) {
        return limits;
    }
    if ((info.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
        limits.Process = info.ProcessMemoryLimit;
    }
    if ((info.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
        limits.Job = info.JobMemoryLimit;
        limits.JobPeak = info.PeakJobMemoryUsed;
    }
    return limits;
}

std::size_t Left(std::size_t limit, std::size_t used)
{
    return used < limit ? limit - used : 0;
}

} // namespace

std::size_t AddressSpaceToStart(const std::string& /*platform*/, bool /*openGL*/)
{
    return WindowsNeed;
}

void CheckMemoryToStart(const std::string& platform, bool openGL)
{
    const TJobLimits limits = JobLimits();
    const std::size_t need = AddressSpaceToStart(platform, openGL);
    std::size_t limit = 0;
    for (const std::size_t each : {limits.Process, limits.Job}) {
        if (each != 0 && (limit == 0 || each < limit)) {
            limit = each;
        }
    }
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
    std::size_t left = std::numeric_limits<std::size_t>::max();
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        left = std::min<std::size_t>({left, status.ullAvailPageFile, status.ullAvailVirtual});
    }
    const TJobLimits limits = JobLimits();
    if (limits.Process != 0) {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        const bool read = GetProcessMemoryInfo(GetCurrentProcess(),
                                               reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
        left = std::min(left, read ? Left(limits.Process, counters.PrivateUsage) : 0);
    }
    if (limits.Job != 0) {
        left = std::min(left, Left(limits.Job, limits.JobPeak));
    }
    return left;
}

bool MemoryLeftIsAnAddressSpaceLimit()
{
    return false;
}

} // namespace tessaval::platform
