#pragma once

#include "search/even_scan.h"

#include <cstdint>

namespace tessaval::bench {

// The floor of the search on this machine: the even arrangements' code
// streamed once per odd arrangement (40320 times), as a scan reads it, with
// the path's vectors but no test, only an OR that keeps every load. Returns
// the OR of everything read, so that nothing can be left out.
std::uint32_t StreamEvenCode(numbers::TVectorPath path, const search::TEvenCode& code);

} // namespace tessaval::bench
