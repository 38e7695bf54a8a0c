#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessaval::modules {

// One module of the program: its optional start-up and shut-down hooks.
struct TModule {
    std::string Name;
    std::function<void()> Startup;
    std::function<void()> Shutdown;
};

// The ordered list of the program's modules. Start-up runs the hooks in list
// order, shut-down in reverse. A module counts as started just before its
// start-up hook is called, so its shut-down hook runs even when that start-up
// hook fails; a module that never started is never shut down. Every hook runs
// at most once.
class TModuleTable {
public:
    explicit TModuleTable(std::vector<TModule> modules);

    // Runs the start-up hooks in order. When one fails, the shut-down hooks of
    // the started modules (the failing one included) run in reverse, and the
    // start-up failure passes on.
    void Startup();

    // Runs the shut-down hooks of the started modules in reverse order. When
    // one fails, those before it in the list still run, and the first failure
    // passes on afterwards.
    void Shutdown();

    std::size_t StartedCount() const { return StartedModules; }

private:
    std::vector<TModule> Modules;
    std::size_t StartedModules = 0;
};

} // namespace tessaval::modules
