#include "modules/module_table.h"

#include "modules/first_failure.h"

#include <utility>

namespace tessaval::modules {

TModuleTable::TModuleTable(std::vector<TModule> modules)
    : Modules(std::move(modules))
{
}

void TModuleTable::Startup()
{
    while (StartedModules < Modules.size()) {
        const TModule& module = Modules[StartedModules];
        ++StartedModules;
        if (!module.Startup) {
            continue;
        }
        TFirstFailure failure;
        failure.Run(module.Startup);
        if (failure) {
            // The start-up failure comes first: it is the one that ends the
            // program and the one reported, whatever the shut-down hooks do.
            failure.Run([this] { Shutdown(); });
            failure.Rethrow();
        }
    }
}

void TModuleTable::Shutdown()
{
    TFirstFailure failure;
    while (StartedModules > 0) {
        --StartedModules;
        const TModule& module = Modules[StartedModules];
        if (module.Shutdown) {
            failure.Run(module.Shutdown);
        }
    }
    failure.Rethrow();
}

} // namespace tessaval::modules
