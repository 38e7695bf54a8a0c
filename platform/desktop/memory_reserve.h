#pragma once

#include <cstddef>

namespace tessaval::platform {

// Memory kept back for reporting a failed allocation: freed just before the
// error box is built, taken again once it is closed. A mapping of its own,
// so that freeing it gives its address space back for what Qt maps to show
// the box (a Wayland window's buffers), each time: a block the heap has held
// once stays in the heap when freed. Each desktop's side defines both: an
// anonymous mapping (mmap) on Linux, committed virtual memory (VirtualAlloc)
// on Windows.

// The reserve, its pages left untouched; nullptr where there is no memory
// for it. An allocation fails for want of address space (ulimit -v) or of
// the system's commit limit (strict overcommit), and a private writable
// mapping counts against both from the moment it is made, as committed
// memory counts against Windows's commit limit and a job's memory limit:
// that is what freeing it gives back.
// Writing its pages would only make 4 MiB resident at every start, 1024
// page faults that took some 4 ms of the start on a loaded machine.
void* TakeMemoryReserve() noexcept;
// Gives a reserve back; nullptr is nothing to give.
void FreeMemoryReserve(void* block) noexcept;

} // namespace tessaval::platform
