#pragma once

// A search view that records every operation, shared by the search tests.

#include "search/grid_search.h"

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaval::testing {

enum class Op {
    BusyCursor,
    NormalCursor,
    ClearMemo,
    AddMemoLine,
    SetCount,
    SetTime,
    PaintStart,
    SetCell,
    Pending,
    Now
};

struct Call {
    Op op;
    std::string text;
    bool operator==(const Call&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << static_cast<int>(c.op) << ":" << c.text;
}

// Thrown by a recording view told to stop the search after some reports.
struct TSearchStopped {};

// Records every view operation. Its clock advances a fixed step per reading,
// one millisecond unless a test sets another, so the time texts are known in
// advance.
class TRecordingView final : public search::TSearchView {
public:
    std::vector<Call> calls;
    std::vector<std::string> memo;
    std::string cells[4][4];
    std::string countText, timeText;
    int failAtMemoLine = 0;   // throw at this AddMemoLine (1-based); 0: never
    int stopAfterReports = 0; // throw TSearchStopped at the end of this report; 0: never
    int askToStopAt = 0;      // StopRequested is true after this report; 0: never
    // For each time the search asked whether to stop, how many calls had
    // been recorded by then.
    std::vector<std::size_t> stopAsked;
    double secondsPerReading = 0.001;

    void ShowBusyCursor() override { calls.push_back({Op::BusyCursor, ""}); }
    void ShowNormalCursor() override { calls.push_back({Op::NormalCursor, ""}); }
    void ClearMemo() override
    {
        calls.push_back({Op::ClearMemo, ""});
        memo.clear();
    }
    void AddMemoLine(std::string_view text) override
    {
        calls.push_back({Op::AddMemoLine, std::string(text)});
        if (static_cast<int>(memo.size()) + 1 == failAtMemoLine) {
            throw std::runtime_error("out of memory");
        }
        memo.emplace_back(text);
    }
    void SetCountText(std::string_view text) override
    {
        calls.push_back({Op::SetCount, std::string(text)});
        countText = text;
    }
    void SetTimeText(std::string_view text) override
    {
        calls.push_back({Op::SetTime, std::string(text)});
        timeText = text;
    }
    void PaintStart() override { calls.push_back({Op::PaintStart, ""}); }
    void SetBoardCell(std::int32_t column, std::int32_t row, std::string_view text) override
    {
        calls.push_back({Op::SetCell, std::to_string(column) + "," + std::to_string(row) + "=" + std::string(text)});
        cells[column][row] = text;
    }
    // The last step of a report.
    void ProcessPendingEvents() override
    {
        calls.push_back({Op::Pending, ""});
        if (++reports == stopAfterReports) {
            throw TSearchStopped{};
        }
    }
    // Not recorded as a call, so that the recorded sequences are those of
    // the window's operations alone.
    bool StopRequested() override
    {
        stopAsked.push_back(calls.size());
        return reports == askToStopAt;
    }
    double Now() override
    {
        calls.push_back({Op::Now, ""});
        return 45000.0 + static_cast<double>(readings++) * secondsPerReading / 86400.0;
    }
    // Not recorded: the search asks for it once, as it starts.
    std::string DecimalSeparator() override
    {
        ++separatorReadings;
        return decimalSeparator;
    }
    std::string decimalSeparator = ".";
    int separatorReadings = 0;

    std::string GridRows() const
    {
        std::string rows;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                rows += cells[c][r] + (c < 3 ? " " : r < 3 ? " / " : "");
            }
        }
        return rows;
    }

private:
    long readings = 0;
    int reports = 0;
};

inline std::string Line(std::vector<int> values)
{
    std::string line;
    for (int v : values) {
        line += std::to_string(v) + ", ";
    }
    line.pop_back();
    return line;
}

inline std::vector<int> Values(const std::string& line)
{
    std::vector<int> values;
    std::istringstream in(line);
    for (std::string item; std::getline(in, item, ',');) {
        if (item != " " && !item.empty()) {
            values.push_back(std::stoi(item));
        }
    }
    return values;
}

inline search::TBoard BoardOf(const std::vector<int>& rowByRow)
{
    search::TBoard board{};
    for (int p = 0; p < 16; ++p) {
        board[p + 1] = rowByRow[p];
    }
    return board;
}

inline std::int32_t PairIndex(std::int32_t first, std::int32_t second)
{
    for (std::size_t i = 0; i < search::NeighbourPairs.size(); ++i) {
        if (search::NeighbourPairs[i].First == first && search::NeighbourPairs[i].Second == second) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace tessaval::testing
