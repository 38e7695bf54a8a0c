#pragma once

// Watches each test of a GoogleTest program that includes this, and ends the
// program with a failure and a line that says why, within seconds, where the
// program under test is stuck, instead of leaving it to ctest's timeout:
//
// - stuck: the main thread, which runs the window's event loop, has waited
//   in one futex wait (a lock, a semaphore, a condition) for StuckAfter with
//   no processor time used. Qt waits so for ever where a thread it needs
//   did not start (painting waits for its image conversion threads in
//   QSemaphore::acquire). A waiting event loop waits in poll, a test's pause
//   in a sleep: neither is a futex wait. Read from the kernel's report of the
//   thread's system call (/proc/self/task/ID/syscall; where the kernel gives
//   none, and on Windows, only the next case applies).
// - hung: one test has run for HungAfter, longer than any test takes.

#include <gtest/gtest.h>
#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace tessaval::testing {

class THangWatch final : public ::testing::EmptyTestEventListener {
public:
    // A program whose tests make Qt wait on purpose for longer defines
    // TESSAVAL_TEST_STUCK_AFTER (seconds).
#ifdef TESSAVAL_TEST_STUCK_AFTER
    static constexpr std::chrono::seconds StuckAfter{TESSAVAL_TEST_STUCK_AFTER};
#else
    static constexpr std::chrono::seconds StuckAfter{5};
#endif
    static constexpr std::chrono::seconds HungAfter{120};

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
#ifdef __linux__
        const long mainThread = getpid();
#else
        const long mainThread = 0;
#endif
        Done = false;
        Watcher = std::thread([this, name, mainThread] { Watch(name, mainThread); });
    }

    void OnTestEnd(const ::testing::TestInfo& /*test*/) override
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Done = true;
        }
        Ended.notify_one();
        if (Watcher.joinable()) {
            Watcher.join();
        }
    }

private:
    // The system call the thread is in now, and the processor time it has
    // used; false where the kernel does not say.
    static bool ThreadState(long thread, long& call, unsigned long long& ticks)
    {
#ifndef __linux__
        static_cast<void>(thread);
        static_cast<void>(call);
        static_cast<void>(ticks);
        return false;
#else
        const std::string task = "/proc/self/task/" + std::to_string(thread);
        std::ifstream syscall(task + "/syscall");
        if (!(syscall >> call)) {
            return false;
        }
        std::ifstream stat(task + "/stat");
        std::string text;
        std::getline(stat, text);
        // Past the command's name in parentheses: the state is the first
        // field, user and system time the 12th and 13th.
        std::size_t at = text.rfind(')');
        if (at == std::string::npos) {
            return false;
        }
        unsigned long long user = 0;
        unsigned long long system = 0;
        std::string field;
        std::istringstream fields(text.substr(at + 1));
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12) {
                user = std::stoull(field);
            } else if (i == 13) {
                system = std::stoull(field);
            }
        }
        ticks = user + system;
        return true;
#endif
    }

    static bool IsLockWait(long call)
    {
#ifdef __linux__
        return call == SYS_futex;
#else
        static_cast<void>(call);
        return false;
#endif
    }

    [[noreturn]] static void Fail(const std::string& name, const std::string& why)
    {
        std::fprintf(stderr, "\n[  HANG    ] %s: %s; the test program ends here\n", name.c_str(), why.c_str());
        std::fflush(nullptr);
        std::_Exit(1);
    }

    void Watch(const std::string& name, long mainThread)
    {
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        auto waitingSince = Clock::time_point::max();
        unsigned long long waitingTicks = 0;
        std::unique_lock<std::mutex> lock(Mutex);
        while (!Ended.wait_for(lock, std::chrono::milliseconds(250), [this] { return Done; })) {
            const auto now = Clock::now();
            long call = -1;
            unsigned long long ticks = 0;
            if (ThreadState(mainThread, call, ticks) && IsLockWait(call)) {
                if (waitingSince == Clock::time_point::max() || ticks != waitingTicks) {
                    waitingSince = now;
                    waitingTicks = ticks;
                } else if (now - waitingSince >= StuckAfter) {
                    Fail(name,
                         "the program is stuck: its main thread has waited on a lock for "
                             + std::to_string(StuckAfter.count())
                             + " s (as Qt waits where a thread it needs did not start)");
                }
            } else {
                waitingSince = Clock::time_point::max();
            }
            if (now - started >= HungAfter) {
                Fail(name, "the test has not ended after " + std::to_string(HungAfter.count()) + " s");
            }
        }
    }

    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    std::thread Watcher;
};

// Every test of the program is watched.
inline const bool HangWatchInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new THangWatch);
    return true;
}();

} // namespace tessaval::testing
