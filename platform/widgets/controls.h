#pragma once

#include "platform/widgets/events.h"
#include "platform/widgets/font.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaval::platform {

// Gives a control its own font and text colour. A fixed colour holds while
// the control is enabled; disabled, it shows the style's disabled text. The
// system's window-text colour leaves the text to the palette the control
// inherits, so it follows the desktop, disabled colours included.
// A fixed colour is kept through every later change of the control's palette,
// however the desktop makes it (see ApplyColor).
void ApplyFont(QWidget* control, const TFont& font);

// Gives a control its own background colour in every state: an editor's base,
// any other control's window, which the control then fills itself with.
// The colour is kept whatever palette the control is given later. A desktop
// that switches colour schemes while the program runs may not only change
// the application's palette, which leaves a control's own colours alone, but
// also set the scheme's whole palette on every widget, which replaces them;
// the control's own colours are put back whenever its palette changes.
void ApplyColor(QWidget* control, const QColor& colour);

// A multi-line text editor holding a list of lines.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent);

    void Clear();
    // The text becomes the last line; earlier lines stay.
    void AddLine(std::string_view text);
    int LineCount() const;
    std::string Line(int index) const;

    // Whether the user can change the text. Where not, typing, pasting,
    // dropping, cutting and undoing change nothing, while selecting with the
    // mouse and the keys, scrolling and copying work as before, and Clear
    // and AddLine still change the text. Assistive technology sees the
    // memo as read-only then.
    void SetUserEditable(bool editable);

    // The longest line that a paste or drop may make: a line of more
    // characters is refused (see insertFromMimeData).
    static constexpr int MaxLineLength = 10000;

protected:
    // A paste (Ctrl+V, Shift+Insert, the context menu, a middle click) or a
    // drop inserts the data's plain text exactly as it comes, and nothing
    // where it holds none. The data is asked for its formats once for each
    // paste or drop. The memo stays as it was, and the error box says why,
    // where:
    // - the text would not fit in the address space that a limit (ulimit -v)
    //   leaves; the size is taken from the data's bytes, before anything
    //   converts them into text;
    // - the text, with what stays of the line it goes into, would make a
    //   line longer than MaxLineLength characters, which would take the
    //   window too long to lay out (see controls.cpp);
    // - on X11, the client that holds the clipboard, or the selection a
    //   middle click pastes, did not answer the request for its formats.
    //   The memo remembers that client until the clipboard or selection
    //   changes hands, and refuses every later paste from it at once,
    //   asking it nothing; the error box says so the first time only.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // A client of the clipboard or the selection that did not answer.
    struct TUnanswered {
        std::uint32_t Owner = 0; // its X window; 0: none
        bool Told = false;       // the error box has said so
    };
    // Whether the holder of the clipboard or selection is one that did not
    // answer; forgets one that has let go of it.
    bool Unanswering(QClipboard::Mode mode) const;
    // Remembers the holder of the clipboard or selection, where there is one
    // of another program, as one that did not answer.
    void RememberUnanswered(QClipboard::Mode mode) const;
    void TellUnanswered(QClipboard::Mode mode);

    mutable std::array<TUnanswered, 2> Unanswered{}; // the clipboard's, the selection's
};

// A text that sizes itself to its caption.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(std::string_view caption);

    // Where in its parent the label's text showed when it was last painted.
    QRect PaintedArea() const { return Painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect Painted;
};

// A push button. Space, Return and the keypad's Enter press it while it has
// the focus: it goes down with the key and clicks when the key comes up.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);

    TNotifyEvent OnClick;

    // Sets the text. A text too wide for the button (one in another
    // language) wraps onto more lines, between the margins the style gives
    // one line, and the button grows downwards to hold them: its left, top
    // and width stay. A text that fits keeps the button as it was.
    void SetCaption(const QString& caption);
    // Whether the text shows on more than one line.
    bool Wrapped() const { return Wrapping; }
    // Where the style lays the text out, in the button's coordinates.
    QRect TextArea() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Wrapping = false;
};

// A centred line of text that reacts to clicks and never takes the focus.
// It writes in its font's colour where that reads at least 3 : 1 against the
// window colour behind it; where it does not (pure blue on a dark desktop),
// the line, which is clicked like a link, takes the palette's link colour.
// Assistive technology sees it as a link whose press action is a click.
class TStaticText : public QLabel {
public:
    explicit TStaticText(QWidget* parent);

    TNotifyEvent OnClick;

    static constexpr double MinimumLinkContrast = 3.0;
    // What a click on the text does: raises OnClick.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ChooseTextRole();

    bool Pressed = false;
};

} // namespace tessaval::platform
