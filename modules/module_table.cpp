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
    while (Started < Modules.size()) {
        const TModule& module = Modules[Started];
        ++Started;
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
    while (Started > 0) {
        --Started;
        const TModule& module = Modules[Started];
        if (module.Shutdown) {
            failure.Run(module.Shutdown);
        }
    }
    failure.Rethrow();
}

} // namespace tessaval::modules
