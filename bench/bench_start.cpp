#include "bench_start.h"

#include "statistics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessaval::bench {

namespace {

// Starts the program and returns the time in milliseconds until it said that
// its window is on the screen, or a negative number where it did not.
double TimeChild(const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    char* arguments[] = {program.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.data(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double millis = -1.0;
    if (spawned == 0) {
        char text[16] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1) {
            const ssize_t n = read(pipeEnds[0], text + got, sizeof text - 1 - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
            if (std::string_view(text, got).find('\n') != std::string_view::npos) {
                millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            millis = -1.0;
        }
    }
    close(pipeEnds[0]);
    return millis;
}

struct TStarter {
    std::string Name;
    std::string Program;
    std::vector<double> Millis;
};

// One time over another: the ratio of the medians, then the median and the
// range of the rounds' own ratios, each round's starts having run within a
// few hundred milliseconds of each other.
void PrintRatio(const TStarter& over, const TStarter& under)
{
    std::vector<double> ratios;
    for (std::size_t round = 0; round < over.Millis.size(); ++round) {
        ratios.push_back(over.Millis[round] / under.Millis[round]);
    }
    std::printf("  %s/%s %.2f  (median of the rounds' ratios %.2f, %.2f - %.2f)\n", over.Name.c_str(),
                under.Name.c_str(), Median(over.Millis) / Median(under.Millis), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

} // namespace

int RunStartupComparison(const std::string& folder, int rounds, const std::vector<std::string>& others)
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    // Where no session bus is named, Qt's first use of one launches a bus
    // of its own (dbus-launch) for each window, which the program keeps
    // from happening: the floors are spared it too, so that each start pays
    // for the same things. A bus the user names is kept.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    std::printf("QT_QPA_PLATFORM=%s DISPLAY=%s WAYLAND_DISPLAY=%s DBUS_SESSION_BUS_ADDRESS=%s\n",
                variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                variable("DBUS_SESSION_BUS_ADDRESS"));
    std::vector<TStarter> starters = {
        {"program", folder + "/tessaval-bench-program", {}},
        {"text", folder + "/tessaval-bench-text", {}},
        {"bare", folder + "/tessaval-bench-bare", {}},
    };
    for (std::size_t k = 0; k < others.size(); ++k) {
        starters.push_back({"other" + std::to_string(k + 1), others[k], {}});
    }
    for (int round = 0; round < rounds; ++round) {
        // The order turns by one place each round, so that none always goes
        // first, or always finds in the cache what another has just read.
        for (std::size_t turn = 0; turn < starters.size(); ++turn) {
            TStarter& starter = starters[(turn + static_cast<std::size_t>(round)) % starters.size()];
            const double millis = TimeChild(starter.Program);
            if (millis < 0.0) {
                std::fprintf(stderr, "tessaval-bench: the window of %s did not come up\n", starter.Program.c_str());
                return 1;
            }
            starter.Millis.push_back(millis);
        }
    }
    std::printf("to a mapped window, %d rounds, each start a fresh process, in turns:\n", rounds);
    for (const TStarter& starter : starters) {
        std::printf("  %-7s median %6.1f ms  (best %.1f)  %s\n", starter.Name.c_str(), Median(starter.Millis),
                    *std::min_element(starter.Millis.begin(), starter.Millis.end()), starter.Program.c_str());
    }
    for (std::size_t k = 0; k < starters.size(); ++k) {
        if (k == 1 || k == 2) {
            continue;
        }
        PrintRatio(starters[k], starters[1]);
        PrintRatio(starters[k], starters[2]);
    }
    PrintRatio(starters[1], starters[2]);
    for (std::size_t k = 3; k < starters.size(); ++k) {
        PrintRatio(starters[0], starters[k]);
    }
    return 0;
}

} // namespace tessaval::bench
