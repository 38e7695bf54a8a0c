#include "platform/desktop/memory_reserve.h"

#include <sys/mman.h>

namespace tessaval::platform {

namespace {

// Enough for an error box and what Qt allocates to show it. Measured with
// the test of an allocation that fails with no address space left, on
// headless weston, three runs at scale 1 and three at scale 2: the box showed
// each time with 2 MiB given back, and not each time with 1 MiB or less.
constexpr std::size_t MemoryReserveSize = 4 * 1024 * 1024;

} // namespace

void* TakeMemoryReserve() noexcept
{
    void* block = mmap(nullptr, MemoryReserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeMemoryReserve(void* block) noexcept
{
    if (block == nullptr) {
        return;
    }
    munmap(block, MemoryReserveSize);
}

} // namespace tessaval::platform
