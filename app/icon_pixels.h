#pragma once

#include "platform/desktop/desktop_identity.h"

#include <span>

namespace tessaval::app {

// The program's icon in every size of data/icons (16 to 256 pixels), made
// into pixels by the build.
extern const std::span<const platform::TIconPixels> ProgramIconPixels;

} // namespace tessaval::app
