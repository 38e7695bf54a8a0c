#pragma once

#include <functional>

namespace tessaval::platform {

// Where Qt cannot go on, the program ends itself at once, with one line on
// standard error that says why, the toolkit-lost handler run on the
// user-interface thread (the module table's shut-down, in which the
// platform's own hook then releases nothing of Qt), and status 1; no exit
// handler runs. Qt cannot go on after a fatal error of Qt's own (qFatal), and
// where the desktop's side reads that from Qt's messages: on X11 and Wayland
// where the connection to the display breaks, where the Wayland compositor
// ends it over a request it rejected (the line names the error) and where a
// thread Qt needs could not start. One exists from before Qt's application
// is made until after it is gone.
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
class TToolkitMessages {
public:
    TToolkitMessages();
    ~TToolkitMessages();
    TToolkitMessages(const TToolkitMessages&) = delete;
    TToolkitMessages& operator=(const TToolkitMessages&) = delete;
};

// What the program does where Qt cannot go on: the handler runs on the
// user-interface thread, and the process then ends with status 1. An empty
// handler clears it.
void SetToolkitLostHandler(std::function<void()> handler);
// Whether Qt could not go on: the platform's shut-down hook then leaves Qt
// alone.
bool ToolkitLost();

} // namespace tessaval::platform
