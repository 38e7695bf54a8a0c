#pragma once

#include <QClipboard>
#include <QPlainTextEdit>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaval::platform {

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
    //   leaves, as the memo host tells it; the size is taken from the data's bytes, before anything
    //   converts them into text;
    // - the text, with what stays of the line it goes into, would make a
    //   line longer than MaxLineLength characters, which would take the
    //   window too long to lay out (see memo.cpp);
    // - on X11, the client that holds the clipboard, or the selection a
    //   middle click pastes (the memo host tells which), did not answer the request for its formats.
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

} // namespace tessaval::platform
