#include "bench_soak.h"

#include "bench_headless.h"
#include "bench_program.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tessaval::bench {

namespace {

using platform::TButton;

// A figure of /proc/self/status, in KiB: VmRSS (resident now) or VmHWM
// (the peak of resident memory).
long StatusKiB(std::string_view field)
{
    long value = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            const std::string_view text(line);
            if (text.substr(0, field.size()) == field && text.size() > field.size() && text[field.size()] == ':') {
                value = std::strtol(line + field.size() + 1, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    return value;
}

long ResidentKiB()
{
    return StatusKiB("VmRSS");
}

} // namespace

int RunSoak()
{
    constexpr int Searches = 10;
    const TBenchProgram program;
    tessaval::app::TForm1* form = program.Window();
    std::printf("platform %s  resident before %ld KiB\n", qPrintable(QGuiApplication::platformName()), ResidentKiB());
    std::vector<long> resident;
    for (int i = 0; i < Searches; ++i) {
        TButton* button = i % 2 == 0 ? form->OddsFirstBtn : form->EvensFirstBtn;
        const double seconds = SecondsOf([&] { button->click(); });
        QApplication::processEvents();
        resident.push_back(ResidentKiB());
        std::printf("search %2d  %s  %.2f s  %d lines  resident %ld KiB\n", i + 1, i % 2 == 0 ? "odd " : "even",
                    seconds, form->Memo1->LineCount(), resident.back());
        std::fflush(stdout);
    }
    // The first two searches warm up both enumerations and the memo; growth
    // is measured over the rest.
    const double growth = static_cast<double>(resident.back() - resident[1]) / (Searches - 2);
    std::printf("peak resident %ld KiB  growth per search after the first two %.1f KiB\n", StatusKiB("VmHWM"), growth);
    return 0;
}

} // namespace tessaval::bench
