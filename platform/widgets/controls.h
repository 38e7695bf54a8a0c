#pragma once

#include "platform/widgets/events.h"
#include "platform/widgets/font.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

namespace tessaval::platform {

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
