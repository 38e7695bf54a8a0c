// Prints NAME=value for each variable named on the command line, NAME unset
// for one the environment lacks, and exits with the status that
// TESSAVAL_PROBE_STATUS names (0 without it): what a launcher gives the
// programs it runs.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* value = std::getenv(argv[i]);
        if (value != nullptr) {
            std::printf("%s=%s\n", argv[i], value);
        } else {
            std::printf("%s unset\n", argv[i]);
        }
    }
    const char* status = std::getenv("TESSAVAL_PROBE_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
