// The search hold that the program's process tests rely on to meet a search
// in progress, tried on a child process of this program: it stops the
// child only inside a search, never in other busy code before or after it,
// and tells a child that waits for input, or has ended, from one that
// searches.

#include "search_hold.h"

#include "search/grid_search.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ostream>

namespace {

using tessaval::testing::TSearchHold;

// Where the child is, written by the child and read by the test while the
// child is stopped.
enum class TPlace : int { Waiting, Busy, Searching };

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, TPlace place)
{
    const char* names[] = {"waiting", "busy outside the search", "searching"};
    return os << names[static_cast<int>(place)];
}

// A view that says where the search is and nothing else.
class TPlaceView final : public tessaval::search::TSearchView {
public:
    explicit TPlaceView(std::atomic<int>& place)
        : Place(place)
    {
    }
    void ShowBusyCursor() override { Place = static_cast<int>(TPlace::Searching); }
    void ShowNormalCursor() override { Place = static_cast<int>(TPlace::Busy); }
    void ClearMemo() override {}
    void AddMemoLine(std::string_view) override {}
    void SetCountText(std::string_view) override {}
    void SetTimeText(std::string_view) override {}
    void PaintStart() override {}
    void SetBoardCell(std::int32_t, std::int32_t, std::string_view) override {}
    void ProcessPendingEvents() override {}
    bool StopRequested() override { return false; }
    double Now() override { return 0.0; }
    std::string DecimalSeparator() override { return "."; }

private:
    std::atomic<int>& Place;
};

// Busy in code of its own, with no system call, for some millions of steps.
void Spin()
{
    volatile std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < 20'000'000; ++i) {
        sum = sum + i;
    }
}

// A child process, killed at the end of the test. It waits in a system call
// until Go; then, as it is told, it ends, or waits on for ever, or runs
// searches for ever with busy code of its own before and after each.
class TChild {
public:
    enum class TRole { Ends, Waits, Searches };

    explicit TChild(TRole role)
    {
        Shared = static_cast<std::atomic<int>*>(
            mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        new (Shared) std::atomic<int>(static_cast<int>(TPlace::Waiting));
        int go[2];
        if (pipe(go) != 0) {
            return;
        }
        Pid = fork();
        if (Pid == 0) {
            close(go[1]);
            char byte = 0;
            if (read(go[0], &byte, 1) != 1 || role == TRole::Ends) {
                _exit(0);
            }
            if (role == TRole::Waits) {
                _exit(read(go[0], &byte, 1) == 1 ? 0 : 1); // nothing more comes
            }
            TPlaceView view(*Shared);
            tessaval::search::TGridSearch search(view);
            for (;;) {
                *Shared = static_cast<int>(TPlace::Busy);
                Spin();
                search.SearchOddsFirst();
                Spin();
            }
        }
        close(go[0]);
        Go = go[1];
    }
    ~TChild()
    {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Go >= 0) {
            close(Go);
        }
        munmap(Shared, sizeof(std::atomic<int>));
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Id() const { return Pid; }
    bool Start() const { return write(Go, "g", 1) == 1; }
    TPlace Place() const { return static_cast<TPlace>(Shared->load()); }

private:
    std::atomic<int>* Shared = nullptr;
    pid_t Pid = -1;
    int Go = -1;
};

TEST(SearchHold, HoldsTheProcessOnlyInsideASearchAndTellsWaitingAndEndedProcessesApart)
{
    struct Case {
        const char* name;
        TChild::TRole role;
        TSearchHold::TResult expected;
    };
    const Case cases[] = {
        {"searches", TChild::TRole::Searches, TSearchHold::TResult::Held},
        {"waits for input", TChild::TRole::Waits, TSearchHold::TResult::Rested},
        {"ends", TChild::TRole::Ends, TSearchHold::TResult::Ended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChild child(c.role);
        ASSERT_GT(child.Id(), 0);
        const TSearchHold hold(child.Id());
        ASSERT_TRUE(hold.Ready()) << hold.Problem();
        // Stopped before it is told to go, as a program before a click.
        ASSERT_TRUE(hold.Stop());
        ASSERT_TRUE(child.Start());
        const TSearchHold::TResult result = hold.RunUntilInSearch();
        EXPECT_EQ(result, c.expected);
        if (result == TSearchHold::TResult::Held) {
            EXPECT_EQ(child.Place(), TPlace::Searching) << "held outside the search";
            EXPECT_NE(hold.HeldInFunction().find("tessaval::search::"), std::string::npos) << hold.HeldInFunction();
            // Still held: the place stays where it was.
            EXPECT_EQ(child.Place(), TPlace::Searching);
        }
    }
}

} // namespace
