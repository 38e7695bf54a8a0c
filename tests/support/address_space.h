#pragma once

// The address space a test's process takes, as the kernel counts it against
// an address-space limit (ulimit -v).

#include <sys/resource.h>

#include <fstream>
#include <limits>
#include <string>

namespace tessaval::testing {

// The address space the process takes now (VmSize), in bytes.
inline rlim_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmSize:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

} // namespace tessaval::testing
