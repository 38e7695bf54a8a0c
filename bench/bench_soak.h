#pragma once

namespace tessaval::bench {

// Ten searches through the real window, the buttons taking turns, with the
// resident memory after each and its growth per search once both have run.
// Returns the exit status.
int RunSoak();

} // namespace tessaval::bench
