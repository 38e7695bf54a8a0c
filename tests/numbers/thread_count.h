#pragma once

#include <dirent.h>

namespace tessaval::testing {

// The threads of this process now, one entry each in /proc/self/task; -1
// where that cannot be read.
inline int ThreadsOfThisProcess()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

} // namespace tessaval::testing
