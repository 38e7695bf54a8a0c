#pragma once

#include "platform/application.h"
#include "platform/font.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <string_view>

namespace tessaval::platform {

using TNotifyEvent = std::function<void(TObject* sender)>;

// Gives a control its own font and text colour.
void ApplyFont(QWidget* control, const TFont& font);

// A multi-line text editor holding a list of lines.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent);

    void Clear();
    // The text becomes the last line; earlier lines stay.
    void AddLine(std::string_view text);
    int LineCount() const;
    std::string Line(int index) const;
};

// A text that sizes itself to its caption.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(std::string_view caption);
};

class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);

    TNotifyEvent OnClick;
};

// A centred line of text that reacts to clicks and never takes the focus.
class TStaticText : public QLabel {
public:
    explicit TStaticText(QWidget* parent);

    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Pressed = false;
};

} // namespace tessaval::platform
