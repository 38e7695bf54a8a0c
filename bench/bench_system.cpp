#include "bench_system.h"

#include <unistd.h>

namespace tessaval::bench {

std::string BenchFolder()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/'));
    return folder;
}

std::FILE* StartCSearch(bool oddsFirst)
{
    const std::string folder = BenchFolder();
    if (folder.empty()) {
        return nullptr;
    }
    const std::string command = "'" + folder + "/tessaval-bench-c' " + (oddsFirst ? "odd" : "even");
    return popen(command.c_str(), "r");
}

bool EndCSearch(std::FILE* output)
{
    return pclose(output) == 0;
}

// POSIX writes the bytes as they are.
void WriteStdoutUntranslated() {}

} // namespace tessaval::bench
