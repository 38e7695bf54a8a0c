// What start-up checks of the environment before Qt reads it: the scale the
// environment asks for, and the stack-size limit; and the memory that the
// start keeps back for the error box.

#include "platform/desktop/memory_reserve.h"
#include "platform/desktop/scale_check.h"
#include "platform/desktop/stack_limit.h"
#include "platform/desktop/translation.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using tessaval::platform::EnsureStackToStart;
using tessaval::platform::ScaleProblem;
using tessaval::platform::StackToStart;
using tessaval::platform::TScaleEnvironment;

namespace {

const std::string ScaleAdvice = "; unset QT_SCALE_FACTOR, or give it scale factors from 0.1 to 10";
const std::string ScreensAdvice = "; unset QT_SCREEN_SCALE_FACTORS, or give it scale factors from 0.1 to 10";
const std::string DpiAdvice =
    ", at which the window cannot be drawn; unset it, or set it to a whole number from 10 to 960";

std::string Scale(const std::string& value)
{
    return "QT_SCALE_FACTOR asks for the scale factor '" + value + "', at which the window cannot be drawn"
        + ScaleAdvice;
}
std::string Screens(const std::string& value)
{
    return "QT_SCREEN_SCALE_FACTORS asks for the scale factor '" + value + "', at which the window cannot be drawn"
        + ScreensAdvice;
}
std::string Dpi(const std::string& value)
{
    return "QT_FONT_DPI asks for the font resolution '" + value + "'" + DpiAdvice;
}

TEST(ScaleCheck, RefusesEveryValueThatIsNoNumberOfTheAcceptedRange)
{
    struct Case {
        TScaleEnvironment environment; // QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI
        std::string problem;           // empty: accepted
    };
    for (const Case& c : {
             Case{{"", "", ""}, ""},
             Case{{"1", "", ""}, ""},
             Case{{"0.1", "", ""}, ""},
             Case{{"10", "", ""}, ""},
             Case{{" 1.5 ", "", ""}, ""},
             Case{{"0", "", ""}, Scale("0")},
             Case{{"-0", "", ""}, Scale("-0")},
             Case{{"-1", "", ""}, Scale("-1")},
             Case{{"nan", "", ""}, Scale("nan")},
             Case{{"inf", "", ""}, Scale("inf")},
             Case{{"1e308", "", ""}, Scale("1e308")},
             Case{{"0.0001", "", ""}, Scale("0.0001")},
             Case{{"0.099", "", ""}, Scale("0.099")},
             Case{{"10.5", "", ""}, Scale("10.5")},
             // Qt would take these for 1, which is not what was asked for.
             Case{{"1,5", "", ""}, Scale("1,5")},
             Case{{"large", "", ""}, Scale("large")},
             // Each screen's factor, alone or after its name.
             Case{{"", "2;1", ""}, ""},
             Case{{"", "DP-1=2;HDMI-1=1.25;", ""}, ""},
             Case{{"", "1;0", ""}, Screens("0")},
             Case{{"", "DP-1=inf", ""}, Screens("inf")},
             Case{{"", "a=b=1e308", ""}, Screens("1e308")},
             Case{{"", "0.0001", ""}, Screens("0.0001")},
             Case{{"", "DP-1=", ""}, Screens("")},
             // A whole number of dots per inch, in C's notation as Qt reads it.
             Case{{"", "", "96"}, ""},
             Case{{"", "", "0x60"}, ""},
             Case{{"", "", "10"}, ""},
             Case{{"", "", "960"}, ""},
             Case{{"", "", "0"}, Dpi("0")},
             Case{{"", "", "9"}, Dpi("9")},
             Case{{"", "", "961"}, Dpi("961")},
             Case{{"", "", "999999999"}, Dpi("999999999")},
             Case{{"", "", "96.5"}, Dpi("96.5")},
             // The first variable that asks for too much is named.
             Case{{"0", "inf", "0"}, Scale("0")},
             Case{{"2", "inf", "0"}, Screens("inf")},
         }) {
        SCOPED_TRACE("QT_SCALE_FACTOR=" + c.environment.ScaleFactor + " QT_SCREEN_SCALE_FACTORS="
                     + c.environment.ScreenScaleFactors + " QT_FONT_DPI=" + c.environment.FontDpi);
        EXPECT_EQ(ScaleProblem(c.environment), c.problem);
    }
}

TEST(ScaleCheck, TheMessageIsInTheUsersLanguage)
{
    ASSERT_EQ(tessaval::platform::LoadTranslations({"de_DE", "de"}), "de");
    EXPECT_EQ(ScaleProblem({"0", "", ""}),
              "QT_SCALE_FACTOR verlangt den Skalierungsfaktor „0“, bei dem sich das Fenster nicht zeichnen lässt; "
              "entfernen Sie QT_SCALE_FACTOR oder setzen Sie darin Skalierungsfaktoren von 0.1 bis 10");
    tessaval::platform::LoadTranslations({});
}

// Runs the check in a child process under a soft and a hard stack-size
// limit in KiB, and returns what the child reports: the soft limit and the
// stack size of a new thread afterwards in KiB, or the refusal's message.
std::string InAChildUnderStackLimits(rlim_t softKiB, rlim_t hardKiB)
{
    int out[2];
    if (pipe(out) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string report;
        const rlimit limit{softKiB * 1024, hardKiB == RLIM_INFINITY ? RLIM_INFINITY : hardKiB * 1024};
        // What the C library makes of the limit at a process's start: the
        // stack size of threads started without one of their own.
        pthread_attr_t started;
        pthread_attr_init(&started);
        pthread_attr_setstacksize(&started, softKiB * 1024);
        const bool defaultSet = pthread_setattr_default_np(&started) == 0;
        pthread_attr_destroy(&started);
        if (setrlimit(RLIMIT_STACK, &limit) != 0 || !defaultSet) {
            report = "setrlimit or pthread_setattr_default_np failed";
        } else {
            try {
                EnsureStackToStart();
                rlimit now{};
                getrlimit(RLIMIT_STACK, &now);
                pthread_attr_t defaults;
                std::size_t threadStack = 0;
                pthread_getattr_default_np(&defaults);
                pthread_attr_getstacksize(&defaults, &threadStack);
                pthread_attr_destroy(&defaults);
                report =
                    "soft " + std::to_string(now.rlim_cur / 1024) + ", threads " + std::to_string(threadStack / 1024);
            } catch (const std::runtime_error& e) {
                report = e.what();
            }
        }
        const ssize_t written = write(out[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return report;
}

// Below the need, the soft limit is raised to it and new threads get a
// stack of that size, where the hard limit allows; otherwise the line
// names the hard limit and the need. At or above the need nothing changes.
TEST(StackLimit, RaisesTheSoftLimitWhereTheHardOneAllowsAndOtherwiseRefuses)
{
    const rlim_t need = StackToStart / 1024;
    ASSERT_EQ(need, 256u);
    const std::string refusal = "not enough stack to start: the stack-size limit (ulimit -s) can be raised to ";
    struct Case {
        rlim_t soft, hard;
        std::string report;
    };
    for (const Case& c : {
             Case{64, RLIM_INFINITY, "soft 256, threads 256"},
             Case{16, need, "soft 256, threads 256"},
             Case{need - 4, 1024, "soft 256, threads 256"},
             Case{need, need, "soft 256, threads 256"},
             Case{8192, RLIM_INFINITY, "soft 8192, threads 8192"},
             Case{64, 64, refusal + "64 KiB at most (ulimit -Hs), and the program needs 256 KiB"},
             Case{96, need - 4, refusal + "252 KiB at most (ulimit -Hs), and the program needs 256 KiB"},
         }) {
        SCOPED_TRACE("soft " + std::to_string(c.soft) + " KiB, hard "
                     + (c.hard == RLIM_INFINITY ? std::string("unlimited") : std::to_string(c.hard) + " KiB"));
        EXPECT_EQ(InAChildUnderStackLimits(c.soft, c.hard), c.report);
    }
}

// The reserve holds address space and no memory: none of its pages is
// resident once it is taken. Run in a child under an address-space limit
// that leaves 2 MiB beside it: with the reserve held, a mapping of its size does not
// fit, and once it is freed it does; a second reserve does not fit beside
// the first. The child writes one letter per step, taken or refused.
TEST(MemoryReserve, HoldsItsAddressSpaceUntilFreedWithNoPageResident)
{
    constexpr std::size_t Size = 4 * 1024 * 1024;
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        char steps[8] = {};
        std::size_t k = 0;
        void* reserve = tessaval::platform::TakeMemoryReserve();
        std::vector<unsigned char> resident(Size / pageSize);
        std::size_t residentPages = 0;
        if (reserve != nullptr && mincore(reserve, Size, resident.data()) == 0) {
            for (const unsigned char page : resident) {
                residentPages += page & 1U;
            }
        }
        steps[k++] = reserve == nullptr ? '-' : residentPages == 0 ? 'r' : 'R';
        // What the process maps now, in pages: the first field of statm.
        std::size_t mapped = 0;
        std::ifstream("/proc/self/statm") >> mapped;
        const rlim_t limit = mapped * pageSize + 2 * 1024 * 1024;
        const rlimit addressSpace{limit, limit};
        if (reserve != nullptr && setrlimit(RLIMIT_AS, &addressSpace) == 0) {
            void* second = tessaval::platform::TakeMemoryReserve();
            steps[k++] = second == nullptr ? 's' : 'S';
            void* block = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            steps[k++] = block == MAP_FAILED ? 'b' : 'B';
            tessaval::platform::FreeMemoryReserve(reserve);
            block = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            steps[k++] = block == MAP_FAILED ? 'f' : 'F';
        }
        _exit(write(out[1], steps, k) == static_cast<ssize_t>(k) ? 0 : 1);
    }
    close(out[1]);
    std::string steps;
    char buffer[16];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        steps.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    // r: taken, no page resident; s: a second refused; b: a block of its
    // size refused while it is held; F: the block mapped once it is freed.
    EXPECT_EQ(steps, "rsbF");
}

} // namespace
