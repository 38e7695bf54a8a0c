#pragma once

namespace tessaval::platform {

enum class TCursor { crDefault, crHourGlass, crHandPoint };
using enum TCursor;

// The screen cursor: the shape the mouse takes over all of the application's
// windows, whatever the control under it asks for.
class TScreen {
public:
    TCursor Cursor() const { return Current; }
    void SetCursor(TCursor cursor);

private:
    TCursor Current = crDefault;
};

extern TScreen Screen;

} // namespace tessaval::platform
