#pragma once

namespace tessaval::platform {

class TForm;

// What a form tells the one that owns it, the application object, which
// installs itself here while it exists (SetFormOwner). Without an owner, a
// form is shown and closed for itself alone, and raises no OnActivate.
class TFormOwner {
public:
    // The form has been shown. Returns whether it became the owner's active
    // form by that, so that it raises OnActivate.
    virtual bool FormShown(TForm& form) = 0;
    // The form was closed: its close box, the window manager, or the program.
    virtual void FormClosed(TForm& form) = 0;

protected:
    ~TFormOwner() = default;
};

void SetFormOwner(TFormOwner* owner);
TFormOwner* FormOwner();

} // namespace tessaval::platform
