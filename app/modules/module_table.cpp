#include "app/modules/module_table.h"

#include <exception>
#include <utility>

namespace tessaval::app {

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
        try {
            module.Startup();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            try {
                Shutdown();
            } catch (...) {
                // The start-up failure is the one that ends the program and
                // the one reported.
            }
            std::rethrow_exception(failure);
        }
    }
}

void TModuleTable::Shutdown()
{
    std::exception_ptr firstFailure;
    while (Started > 0) {
        --Started;
        const TModule& module = Modules[Started];
        if (!module.Shutdown) {
            continue;
        }
        try {
            module.Shutdown();
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace tessaval::app
