// The desktop room's Windows side, under wine: the memory left and the job's
// limit, the error box's reserve, the stack a thread has, the languages the
// user's display languages choose, the platforms the display check takes,
// and what the shell is asked to open.

#include "platform/desktop/address_space.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/memory_reserve.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/stack_limit.h"
#include "platform/desktop/translation.h"
#include "platform/desktop/windows/languages.h"
#include "platform/desktop/windows/memory_left.h"
#include "platform/desktop/windows/shell_open.h"
#include "platform/desktop/windows/stack_check.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaval::platform;

namespace {

constexpr std::size_t MiB = std::size_t(1024) * 1024;

TEST(WindowsMemory, WhatIsLeftIsTheLeastThatEachLimitLeaves)
{
    struct Case {
        const char* what;
        TMemoryFigures figures;
        std::size_t left;
        std::size_t jobLimit;
    };
    for (const Case& c : {
             Case{"no job: the commit left", {900 * MiB, 5000 * MiB, 0, 0, 0, 0}, 900 * MiB, 0},
             Case{"no job: the address space left", {900 * MiB, 300 * MiB, 0, 0, 0, 0}, 300 * MiB, 0},
             Case{"the process's limit less its commit",
                  {900 * MiB, 5000 * MiB, 100 * MiB, 30 * MiB, 0, 0},
                  70 * MiB,
                  100 * MiB},
             Case{"a process at its limit", {900 * MiB, 5000 * MiB, 100 * MiB, 100 * MiB, 0, 0}, 0, 100 * MiB},
             Case{"a process beyond its limit", {900 * MiB, 5000 * MiB, 100 * MiB, 120 * MiB, 0, 0}, 0, 100 * MiB},
             Case{"the job's limit less its peak",
                  {900 * MiB, 5000 * MiB, 0, 0, 200 * MiB, 150 * MiB},
                  50 * MiB,
                  200 * MiB},
             Case{"both limits, the process's the lower",
                  {900 * MiB, 5000 * MiB, 80 * MiB, 20 * MiB, 200 * MiB, 50 * MiB},
                  60 * MiB,
                  80 * MiB},
             Case{"both limits, the job's the lower",
                  {900 * MiB, 5000 * MiB, 300 * MiB, 20 * MiB, 200 * MiB, 190 * MiB},
                  10 * MiB,
                  200 * MiB},
             Case{"a job's limit above the commit left",
                  {40 * MiB, 5000 * MiB, 300 * MiB, 20 * MiB, 0, 0},
                  40 * MiB,
                  300 * MiB},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MemoryLeft(c.figures), c.left);
        EXPECT_EQ(JobMemoryLimit(c.figures), c.jobLimit);
    }
}

// Outside a job (wine keeps no job limits) the program may start, and what
// is left is what the system tells: less than all of the address space.
TEST(WindowsMemory, OutsideAJobTheStartIsNotRefusedAndWhatIsLeftIsTheSystemsFigure)
{
    const TMemoryFigures now = CurrentMemoryFigures();
    ASSERT_EQ(JobMemoryLimit(now), 0u);
    EXPECT_NO_THROW(CheckMemoryToStart("windows", false));
    EXPECT_GT(AddressSpaceLeft(), AddressSpaceToStart("windows", false));
    EXPECT_LE(AddressSpaceLeft(), now.AddressSpaceLeft);
    EXPECT_FALSE(MemoryLeftIsAnAddressSpaceLimit());
}

// The reserve is committed memory of its own, counted against the commit
// limit and a job's limit from the start and given back whole when freed.
TEST(WindowsMemory, TheReserveIsCommittedMemoryOfItsOwnThatFreeingGivesBack)
{
    void* reserve = TakeMemoryReserve();
    ASSERT_NE(reserve, nullptr);
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_EQ(VirtualQuery(reserve, &region, sizeof region), sizeof region);
    EXPECT_EQ(region.AllocationBase, reserve) << "the reserve is not a region of its own";
    EXPECT_EQ(region.State, DWORD(MEM_COMMIT));
    EXPECT_EQ(region.Protect, DWORD(PAGE_READWRITE));
    EXPECT_GE(region.RegionSize, 4 * MiB);
    static_cast<volatile char*>(reserve)[4 * MiB - 1] = 1; // writable to its end
    FreeMemoryReserve(reserve);
    ASSERT_EQ(VirtualQuery(reserve, &region, sizeof region), sizeof region);
    EXPECT_EQ(region.State, DWORD(MEM_FREE)) << "freeing the reserve kept its memory";
    FreeMemoryReserve(nullptr);
}

// What the check refuses, and the thread it runs on: the main thread has the
// stack that the program's header reserves, a thread that wine starts 1 MiB
// at least, so a thread with less than the start needs is refused by its
// figure alone.
TEST(WindowsStack, AThreadWithLessStackThanTheStartNeedsIsRefused)
{
    struct Case {
        std::size_t reserved;
        const char* problem;
    };
    for (const Case& c : {
             Case{0,
                  "not enough stack to start: the program's thread has 0 KiB of stack, and the program needs 256 KiB"},
             Case{64 * 1024,
                  "not enough stack to start: the program's thread has 64 KiB of stack, and the program "
                  "needs 256 KiB"},
             Case{StackToStart - 1,
                  "not enough stack to start: the program's thread has 255 KiB of stack, and the "
                  "program needs 256 KiB"},
             Case{StackToStart, ""},
             Case{2 * MiB, ""},
         }) {
        SCOPED_TRACE(c.reserved);
        EXPECT_EQ(ThreadStackProblem(c.reserved), c.problem);
    }
    EXPECT_EQ(ThreadStack(), 2 * MiB) << "the program's header reserves MinGW's 2 MiB for the main thread";
    EXPECT_NO_THROW(EnsureStackToStart());
    const auto run = [](void* data) -> DWORD {
        *static_cast<std::size_t*>(data) = ThreadStack();
        return 0;
    };
    std::size_t threadStack = 0;
    HANDLE thread = CreateThread(nullptr, 64 * 1024, run, &threadStack, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_GE(threadStack, 64 * 1024u) << "a thread has at least the stack it asked for";
}

TEST(WindowsLanguages, TheDisplayLanguagesChooseTheTranslationsInTheirOrder)
{
    struct Case {
        std::vector<std::string> display;
        std::vector<std::string> wanted;
    };
    for (const Case& c : {
             Case{{"de-DE"}, {"de_DE", "de"}},
             Case{{"de-AT", "de-DE"}, {"de_AT", "de", "de_DE"}},
             Case{{"fr-FR", "de-DE"}, {"fr_FR", "fr", "de_DE", "de"}},
             Case{{"en-US", "de-DE"}, {"en_US", "en"}},
             Case{{"sr-Latn-RS"}, {"sr_Latn_RS", "sr"}},
             Case{{"de"}, {"de"}},
             Case{{"", "-DE", "de-CH"}, {"de_CH", "de"}},
             Case{{}, {}},
         }) {
        std::string display;
        for (const std::string& language : c.display) {
            display += language + " ";
        }
        SCOPED_TRACE(display);
        EXPECT_EQ(WantedLanguagesOf(c.display), c.wanted);
    }
}

// The display language that wine gives the program: the one its locale
// variables name ("de_DE.UTF-8" gives "de-DE"), American English for the C
// locale.
std::string WinesDisplayLanguage()
{
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "en-US";
    }
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

// The program's texts follow the user's display language, as the
// translation start-up loads them: German where it is German (a registration
// of its own runs this in German), the program's own texts otherwise.
TEST(WindowsLanguages, TheUsersDisplayLanguageGivesTheTexts)
{
    const std::vector<std::string> display = DisplayLanguages();
    ASSERT_FALSE(display.empty());
    const std::string expected = WinesDisplayLanguage();
    EXPECT_EQ(display.front(), expected);
    const std::string loaded = LoadTranslations(UserLanguages());
    if (expected.rfind("de", 0) == 0) {
        EXPECT_EQ(loaded, "de");
        EXPECT_EQ(Translate("Failure", "Out of memory.").toStdString(), "Nicht genug Arbeitsspeicher.");
    } else {
        EXPECT_EQ(loaded, "");
        EXPECT_EQ(Translate("Failure", "Out of memory.").toStdString(), "Out of memory.");
    }
    LoadTranslations({});
}

// QT_QPA_PLATFORM set for the check alone, and unset again afterwards.
class TPlatformVariable {
public:
    explicit TPlatformVariable(const char* value) { _putenv_s("QT_QPA_PLATFORM", value); }
    ~TPlatformVariable() { _putenv_s("QT_QPA_PLATFORM", ""); }
    TPlatformVariable(const TPlatformVariable&) = delete;
    TPlatformVariable& operator=(const TPlatformVariable&) = delete;
};

TEST(WindowsDisplayCheck, TheWindowsPlatformUnlessQtPlatformNamesAnotherThatIsInstalled)
{
    struct Case {
        const char* variable;
        const char* platform; // nullptr: refused
        const char* problem;
    };
    for (const Case& c : {
             Case{"", "windows", ""},
             Case{"windows", "windows", ""},
             Case{"offscreen", "offscreen", ""},
             Case{"nosuch;windows", "windows", ""},
             Case{"nosuch", nullptr,
                  "QT_QPA_PLATFORM names the Qt platform 'nosuch', which is not installed; "
                  "unset it to let Qt choose, or use one of: "},
             Case{"xcb;wayland", nullptr, "the Qt platform 'xcb', which is not installed"},
             Case{";", nullptr, "QT_QPA_PLATFORM names no platform; unset it to let Qt choose"},
         }) {
        SCOPED_TRACE(std::string("QT_QPA_PLATFORM=") + c.variable);
        const TPlatformVariable variable(c.variable);
        std::string platform;
        std::string problem;
        try {
            const auto checked = CheckDisplayCanOpen(&platform);
            EXPECT_NE(checked, nullptr);
        } catch (const std::runtime_error& e) {
            problem = e.what();
        }
        if (c.platform != nullptr) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(platform, c.platform);
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    // The installed ones that the refusal offers include the windows platform.
    const std::vector<std::string> installed = InstalledPlatforms();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "windows"), installed.end());
}

// What the shell's ShellExecuteW was asked.
struct TShellCall {
    HWND window;
    std::wstring verb;
    std::wstring file;
    bool parameters;
    bool folder;
    INT show;
};
std::vector<TShellCall> ShellCalls;

HINSTANCE WINAPI RecordShellCall(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show)
{
    ShellCalls.push_back({window, verb != nullptr ? verb : L"", file != nullptr ? file : L"", parameters != nullptr,
                          folder != nullptr, show});
    return reinterpret_cast<HINSTANCE>(INT_PTR(33)); // above 32: done
}

TEST(WindowsShell, TheShellOpensAnAddressWithAScheme)
{
    SetShellExecute(RecordShellCall);
    struct Case {
        const char* address;
        const wchar_t* opened; // nullptr: the shell is not asked
    };
    for (const Case& c : {
             Case{"https://tessaval.example/", L"https://tessaval.example/"},
             Case{"https://tessaval.example/r\xC3\xA4tsel?a=1&b=2", L"https://tessaval.example/r%C3%A4tsel?a=1&b=2"},
             Case{"mailto:developers@tessaval.example", L"mailto:developers@tessaval.example"},
             Case{"calc.exe", nullptr},
             Case{"C:\\Windows\\System32\\calc.exe", nullptr},
             Case{"c:/Windows/System32/calc.exe", nullptr},
             Case{"", nullptr},
             Case{"https://tessaval.example/ space", nullptr},
         }) {
        SCOPED_TRACE(c.address);
        ShellCalls.clear();
        ShellOpen(nullptr, c.address);
        if (c.opened == nullptr) {
            EXPECT_TRUE(ShellCalls.empty());
            continue;
        }
        ASSERT_EQ(ShellCalls.size(), 1u);
        EXPECT_EQ(ShellCalls[0].verb, L"open");
        EXPECT_EQ(ShellCalls[0].file, c.opened);
        EXPECT_EQ(ShellCalls[0].window, nullptr);
        EXPECT_FALSE(ShellCalls[0].parameters);
        EXPECT_FALSE(ShellCalls[0].folder);
        EXPECT_EQ(ShellCalls[0].show, SW_SHOWNORMAL);
    }
    // An opener that the tests put in its place is asked instead.
    std::vector<std::string> opened;
    SetAddressOpener([&](QWidget*, const std::string& address) { opened.push_back(address); });
    ShellCalls.clear();
    ShellOpen(nullptr, "https://tessaval.example/");
    EXPECT_TRUE(ShellCalls.empty());
    EXPECT_EQ(opened, std::vector<std::string>{"https://tessaval.example/"});
    SetAddressOpener(nullptr);
    SetShellExecute(nullptr);
}

} // namespace
