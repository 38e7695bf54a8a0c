#pragma once

#include <cstddef>

namespace tessaval::platform {

// Memory kept back for reporting a failed allocation: freed just before the
// error box is built, taken again once it is closed. A mapping of its own,
// so that freeing it gives its address space back for what Qt maps to show
// the box (a Wayland window's buffers), each time: a block the heap has held
// once stays in the heap when freed.

// The reserve, its pages touched so that they are the program's and not
// only promised; nullptr where there is no memory for it.
void* TakeMemoryReserve() noexcept;
// Gives a reserve back; nullptr is nothing to give.
void FreeMemoryReserve(void* block) noexcept;

} // namespace tessaval::platform
