#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace tessaval::platform {

// What a memo asks of the desktop to judge a paste or drop and to word its
// refusal: the application object installs it while it exists
// (SetMemoHost).
class TMemoHost {
public:
    // The memory left to the process now: on X11 and Wayland what an
    // address-space limit (ulimit -v) leaves, without a limit the largest
    // size_t; on Windows what the commit limit and a job's limit leave.
    virtual std::size_t AddressSpaceLeft() = 0;
    // Whether what AddressSpaceLeft tells is what an address-space limit
    // (ulimit -v) leaves, which a refusal then names; where not (Windows),
    // the refusal speaks of the memory left.
    virtual bool AddressSpaceLimited() = 0;
    // The X window of the client that holds the clipboard, or with primary
    // the primary selection, as the X server tells it without asking that
    // client; 0 where none holds it, or off X11.
    virtual std::uint32_t SelectionOwner(bool primary) = 0;
    // The text marked with QT_TRANSLATE_NOOP (QT_TRANSLATE_N_NOOP with a
    // count n >= 0) in the program's language, or the source text where
    // that has none.
    virtual QString Translate(const char* context, const char* sourceText, int n) = 0;

protected:
    ~TMemoHost() = default;
};

void SetMemoHost(TMemoHost* host);
TMemoHost* MemoHost();

} // namespace tessaval::platform
