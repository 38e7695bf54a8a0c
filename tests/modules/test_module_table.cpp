#include "modules/module_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using tessaval::modules::TModule;
using tessaval::modules::TModuleTable;

namespace {

// A table of modules whose hooks record their calls; named hooks fail.
struct Recording {
    std::vector<std::string> calls;
    std::vector<std::string> failing;

    std::function<void()> Hook(const std::string& name)
    {
        return [this, name] {
            calls.push_back(name);
            for (const std::string& f : failing) {
                if (f == name) {
                    throw std::runtime_error(name + " failed");
                }
            }
        };
    }

    TModuleTable Table()
    {
        std::vector<TModule> modules;
        for (const char* m : {"platform", "bigint", "numbers", "puzzle"}) {
            modules.push_back({m, Hook(std::string(m) + " up"), Hook(std::string(m) + " down")});
        }
        modules[3].Startup = nullptr; // a module without a start-up hook still counts as started
        return TModuleTable(std::move(modules));
    }
};

using Calls = std::vector<std::string>;

TEST(ModuleTable, StartsInOrderAndStopsInReverse)
{
    Recording r;
    TModuleTable table = r.Table();
    table.Startup();
    EXPECT_EQ(table.StartedCount(), 4U);
    table.Shutdown();
    EXPECT_EQ(r.calls,
              (Calls{"platform up", "bigint up", "numbers up", "puzzle down", "numbers down", "bigint down",
                     "platform down"}));

    // Every hook runs at most once.
    table.Shutdown();
    EXPECT_EQ(r.calls.size(), 7U);
}

TEST(ModuleTable, AFailingStartupHookShutsDownTheStartedModulesItselfIncluded)
{
    Recording r;
    r.failing = {"numbers up"};
    TModuleTable table = r.Table();
    EXPECT_THROW(
        {
            try {
                table.Startup();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "numbers up failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(r.calls,
              (Calls{"platform up", "bigint up", "numbers up", "numbers down", "bigint down", "platform down"}));
    EXPECT_EQ(table.StartedCount(), 0U);
}

TEST(ModuleTable, AFailingShutdownHookLetsTheEarlierModulesStopThenPassesOn)
{
    Recording r;
    r.failing = {"numbers down", "bigint down"};
    TModuleTable table = r.Table();
    table.Startup();
    try {
        table.Shutdown();
        FAIL() << "the shut-down failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "numbers down failed");
    }
    EXPECT_EQ(r.calls,
              (Calls{"platform up", "bigint up", "numbers up", "puzzle down", "numbers down", "bigint down",
                     "platform down"}));
}

TEST(ModuleTable, TheStartupFailureIsReportedEvenWhenCleanupFailsToo)
{
    Recording r;
    r.failing = {"bigint up", "platform down"};
    TModuleTable table = r.Table();
    try {
        table.Startup();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bigint up failed");
    }
    EXPECT_EQ(r.calls, (Calls{"platform up", "bigint up", "bigint down", "platform down"}));
}

} // namespace
