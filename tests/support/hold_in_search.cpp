// hold_in_search stop|search PID: the scripts' way to meet the program in the
// middle of a search, however short it is (search_hold.h says how).
//
//   stop PID     stops the process and returns once it is stopped
//   search PID   lets the stopped process run in slices until it is stopped
//                in the search's own code, and leaves it stopped there
//
// Says where it holds the process. Exits 0 when done; 1 where the process came to rest with no search (the
// input given it started none), left stopped; 2 where it has ended, or the
// search's code is not found in it.

#include "search_hold.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool stop = argc == 3 && std::strcmp(argv[1], "stop") == 0;
    const bool search = argc == 3 && std::strcmp(argv[1], "search") == 0;
    if (!stop && !search) {
        std::fputs("usage: hold_in_search stop|search PID\n", stderr);
        return 2;
    }
    const tessaval::testing::TSearchHold hold(static_cast<pid_t>(std::atol(argv[2])));
    if (!hold.Ready()) {
        std::fprintf(stderr, "hold_in_search: %s\n", hold.Problem().c_str());
        return 2;
    }
    if (stop) {
        return hold.Stop() ? 0 : 2;
    }
    switch (hold.RunUntilInSearch()) {
    case tessaval::testing::TSearchHold::TResult::Held:
        std::printf("held in its search after %d slices, in %s\n", hold.SlicesRun(), hold.HeldInFunction().c_str());
        return 0;
    case tessaval::testing::TSearchHold::TResult::Rested:
        return 1;
    case tessaval::testing::TSearchHold::TResult::Ended:
        break;
    }
    return 2;
}
