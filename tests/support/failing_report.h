#pragma once

#include "app/form1.h"
#include "platform/widgets/grid_accessible.h"

#include <QAccessibleEvent>

#include <functional>
#include <stdexcept>

namespace tessaval::testing {

// Makes a report of the search fail where the window writes a board cell:
// once the search has counted `report` solutions, the next changed cell throws,
// as a window operation that runs out of memory would. `during` runs at each
// changed cell before that, inside the search.
class TFailingReport {
public:
    static constexpr const char* Message = "the board cannot be written";

    TFailingReport(const app::TForm1& form, int report, std::function<void()> during = {})
    {
        platform::SetAccessibleEventSink([&form, report, during = std::move(during)](QAccessibleEvent&) {
            if (form.Search().Solutions() >= report) {
                throw std::runtime_error(Message);
            }
            if (during) {
                during();
            }
        });
    }
    ~TFailingReport() { platform::SetAccessibleEventSink(nullptr); }
    TFailingReport(const TFailingReport&) = delete;
    TFailingReport& operator=(const TFailingReport&) = delete;
};

} // namespace tessaval::testing
