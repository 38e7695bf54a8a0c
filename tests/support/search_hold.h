#pragma once

// Holds the program, running as a process of its own, in the middle of a
// search, however short the search is. The caller stops the process
// (SIGSTOP) before the input that starts the search, so that it cannot run
// ahead; then the process runs in slices of a millisecond, stopped after
// each one, until it is found stopped in the search's own code: a member of
// TGridSearch or a scan of the even code, as the program's symbol table
// names them. It is left stopped there until Resume.
//
// Where the main thread is stopped outside a system call, /proc/PID/syscall
// gives "-1 SP PC", PC the next instruction of the main thread; the
// executable's load address comes from /proc/PID/maps. A process that
// waits for input sits in a system call and takes no processor time
// (/proc/PID/schedstat, in nanoseconds): after a second of that without a
// search, the input started none.

#include <elf.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tessaval::testing {

class TSearchHold {
public:
    enum class TResult {
        Held,   // stopped in the search's own code
        Rested, // stopped again after resting a second with no search; the input started none
        Ended,  // the process has ended, or the search's code is not found in it
    };

    static constexpr std::chrono::microseconds Slice{1000};
    static constexpr std::chrono::seconds RestAfter{1};
    static constexpr std::chrono::seconds GiveUpAfter{30};

    explicit TSearchHold(pid_t pid)
        : Pid(pid)
    {
        ReadSearchCode();
    }

    // Whether the search's code was found in the process's executable.
    bool Ready() const { return !SearchFunctions.empty(); }
    // Why it was not, for the caller's message.
    const std::string& Problem() const { return ProblemText; }
    // Where the last Held result stopped it, and after how many slices.
    const std::string& HeldInFunction() const { return HeldIn; }
    int SlicesRun() const { return Slices; }

    // Stops the process and returns once it is stopped; false where it has ended.
    bool Stop() const
    {
        if (kill(Pid, SIGSTOP) != 0) {
            return false;
        }
        for (int wait = 0; wait < 50000; ++wait) {
            const char state = State();
            if (state == 'T' || state == 't') {
                return true;
            }
            if (state == 'Z' || state == 'X' || state == '\0') {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        return false;
    }

    void Resume() const { kill(Pid, SIGCONT); }

    // From a stopped process: runs it in slices until it is stopped in the
    // search's code. Leaves it stopped whatever the result, where it runs.
    TResult RunUntilInSearch() const
    {
        if (!Ready()) {
            return TResult::Ended;
        }
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + GiveUpAfter;
        auto restingSince = Clock::time_point::max();
        for (Slices = 1; Clock::now() < giveUp; ++Slices) {
            const std::uint64_t before = RunTime();
            Resume();
            std::this_thread::sleep_for(Slice);
            if (!Stop()) {
                return TResult::Ended;
            }
            bool inSystemCall = false;
            const std::uintptr_t pc = StoppedAt(inSystemCall);
            if (!inSystemCall && InSearch(pc)) {
                return TResult::Held;
            }
            const bool resting = inSystemCall && RunTime() - before < std::uint64_t(Slice.count()) * 100;
            if (!resting) {
                restingSince = Clock::time_point::max();
            } else if (restingSince == Clock::time_point::max()) {
                restingSince = Clock::now();
            } else if (Clock::now() - restingSince >= RestAfter) {
                return TResult::Rested;
            }
        }
        return TResult::Rested;
    }

private:
    std::string Proc(const char* name) const { return "/proc/" + std::to_string(Pid) + "/" + name; }

    // The state letter of /proc/PID/stat; none where the process is gone.
    char State() const
    {
        std::ifstream stat(Proc("stat"));
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '\0';
    }

    // The main thread's time on the processor, in nanoseconds.
    std::uint64_t RunTime() const
    {
        std::ifstream schedstat(Proc("schedstat"));
        std::uint64_t nanoseconds = 0;
        schedstat >> nanoseconds;
        return nanoseconds;
    }

    // The stopped main thread's next instruction; inSystemCall where it is
    // in a system call instead.
    std::uintptr_t StoppedAt(bool& inSystemCall) const
    {
        std::ifstream syscall(Proc("syscall"));
        std::string number, sp, pc;
        syscall >> number >> sp >> pc;
        inSystemCall = number != "-1";
        return inSystemCall || pc.empty() ? 0 : std::stoull(pc, nullptr, 16);
    }

    bool InSearch(std::uintptr_t pc) const
    {
        for (const TFunction& function : SearchFunctions) {
            if (pc >= function.Begin && pc < function.End) {
                HeldIn = function.Name;
                return true;
            }
        }
        return false;
    }

    // The search's functions in the running executable: their addresses
    // from nm, moved by the load address where the executable is
    // position-independent.
    void ReadSearchCode()
    {
        const std::string exe = Proc("exe");
        char path[4096] = {};
        const ssize_t length = readlink(exe.c_str(), path, sizeof path - 1);
        if (length <= 0) {
            ProblemText = "the process has no executable to read";
            return;
        }
        Elf64_Ehdr header{};
        std::ifstream(exe, std::ios::binary).read(reinterpret_cast<char*>(&header), sizeof header);
        std::uintptr_t base = 0;
        if (header.e_type == ET_DYN) {
            std::ifstream maps(Proc("maps"));
            for (std::string line; std::getline(maps, line);) {
                std::istringstream fields(line);
                std::string range, permissions, offset, device, inode, file;
                fields >> range >> permissions >> offset >> device >> inode >> file;
                if (file == path && std::stoull(offset, nullptr, 16) == 0) {
                    base = std::stoull(range, nullptr, 16);
                    break;
                }
            }
            if (base == 0) {
                ProblemText = "the executable is not in the process's maps";
                return;
            }
        }
        const std::string command = "nm --defined-only --demangle --print-size '" + exe + "' 2>/dev/null";
        FILE* nm = popen(command.c_str(), "r");
        if (nm == nullptr) {
            ProblemText = "cannot run nm";
            return;
        }
        char line[8192];
        while (std::fgets(line, sizeof line, nm) != nullptr) {
            unsigned long long address = 0, size = 0;
            char type = 0;
            int name = 0;
            if (std::sscanf(line, "%llx %llx %c %n", &address, &size, &type, &name) != 3 || size == 0
                || (type != 't' && type != 'T' && type != 'W' && type != 'w')) {
                continue;
            }
            std::string function = line + name;
            if (function.rfind("tessaval::search::TGridSearch::", 0) == 0
                || (function.rfind("tessaval::search::", 0) == 0
                    && function.find("tessaval::search::TEvenGroup const*") != std::string::npos)) {
                function.erase(function.find_last_not_of('\n') + 1);
                SearchFunctions.push_back({base + address, base + address + size, function});
            }
        }
        pclose(nm);
        if (SearchFunctions.empty()) {
            ProblemText = "no search code in the executable's symbol table";
        }
    }

    struct TFunction {
        std::uintptr_t Begin, End;
        std::string Name;
    };

    pid_t Pid;
    std::vector<TFunction> SearchFunctions;
    std::string ProblemText;
    mutable std::string HeldIn;
    mutable int Slices = 0;
};

} // namespace tessaval::testing
