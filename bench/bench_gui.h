#pragma once

namespace tessaval::bench {

// Each search headless, then through the real window's button, and the
// window's cost per report, by kind of operation; the run time the window
// shows against the plain C search. Returns the exit status.
int RunGui();

} // namespace tessaval::bench
