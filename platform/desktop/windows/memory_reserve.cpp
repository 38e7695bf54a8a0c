#include "platform/desktop/memory_reserve.h"

#include <windows.h>

namespace tessaval::platform {

namespace {

// Enough for an error box and what Qt allocates to show it (measured on
// Linux: see x11_wayland/memory_reserve.cpp).
constexpr std::size_t MemoryReserveSize = 4 * 1024 * 1024;

} // namespace

void* TakeMemoryReserve() noexcept
{
    // Committed: it counts against the commit limit and a job's memory limit
    // from here on, and releasing it gives both back. Its pages are not
    // touched, so it takes no physical memory meanwhile.
    return VirtualAlloc(nullptr, MemoryReserveSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeMemoryReserve(void* block) noexcept
{
    if (block != nullptr) {
        VirtualFree(block, 0, MEM_RELEASE);
    }
}

} // namespace tessaval::platform
