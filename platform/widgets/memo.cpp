#include "platform/widgets/memo.h"

#include "platform/widgets/events.h"
#include "platform/widgets/memo_host.h"
#include "platform/widgets/quiet_scroll_bar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessaval::platform {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TMemoHost* Host = nullptr;

// What the host tells, or without one what holds where no limit and no
// clipboard holder is known.
std::size_t AddressSpaceLeft()
{
    return Host != nullptr ? Host->AddressSpaceLeft() : std::numeric_limits<std::size_t>::max();
}

// Whether the memory left is what an address-space limit leaves.
bool AddressSpaceLimited()
{
    return Host == nullptr || Host->AddressSpaceLimited();
}

std::uint32_t X11SelectionOwner(bool primary)
{
    return Host != nullptr ? Host->SelectionOwner(primary) : 0;
}

// A refusal's words: the marked text in the program's language with its %1,
// %2, ... replaced by the arguments, and %n by the count where one is given.
template <class... TArguments>
std::string Message(const char* context, const char* sourceText, int n, const TArguments&... arguments)
{
    QString text = Host != nullptr ? Host->Translate(context, sourceText, n)
                                   : QCoreApplication::translate(context, sourceText, nullptr, n);
    if constexpr (sizeof...(arguments) > 0) {
        text = text.arg(QString::fromStdString(arguments)...);
    }
    return text.toStdString();
}

// Lays a memo's text out as QPlainTextDocumentLayout does, but spaces
// its rows as an edit control does: each row is as high as the font, without
// the gap that the font asks for between lines. At the memo's font that
// gap, with the rounding of each row to whole pixels, adds a pixel to every
// row, and the memo is sized for its explanation in rows without it.
class TMemoLayout final : public QPlainTextDocumentLayout {
public:
    explicit TMemoLayout(QTextDocument* document)
        : QPlainTextDocumentLayout(document)
    {
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        // The base lays the block out where it has not yet, with the gap;
        // the rows then close up from the block's top.
        QPlainTextDocumentLayout::blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        qreal top = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setLeadingIncluded(false);
            line.setPosition(QPointF(line.x(), top));
            top += line.height();
        }
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
};

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new TMemoLayout(text));
    setDocument(text);
    setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical, this));
    // The bar sits alone in a holder of its own size and paints all of it, so
    // a repaint of the bar need not repaint what lies beneath.
    verticalScrollBar()->parentWidget()->setAttribute(Qt::WA_OpaquePaintEvent);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    // Narrow inner margins, as an edit control has, so that a line fills the
    // width the layout gives it.
    document()->setDocumentMargin(2);
    // A holder that did not answer is forgotten once the clipboard or the
    // selection changes hands, also to a window of the same number, which
    // the X server gives out again once its client has gone. On X11 Qt tells
    // of each change as the server reports it, in order with the input:
    // before any key or click that comes after it.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard || mode == QClipboard::Selection) {
            Unanswered[mode == QClipboard::Selection ? 1 : 0] = {};
        }
    });
}

void TMemo::Clear()
{
    clear();
}

void TMemo::AddLine(std::string_view text)
{
    appendPlainText(ToQString(text));
}

int TMemo::LineCount() const
{
    const QTextDocument* doc = document();
    if (doc->isEmpty()) {
        return 0;
    }
    return doc->blockCount();
}

std::string TMemo::Line(int index) const
{
    return document()->findBlockByNumber(index).text().toStdString();
}

void TMemo::SetUserEditable(bool editable)
{
    setReadOnly(!editable);
    if (!editable) {
        // Read-only alone would leave selecting to the mouse: the keys
        // select too, and Ctrl+C copies.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

// The memo holds plain text, so it takes only the plain text of what is
// pasted or dropped, and QWidgetTextControl's own insertion never runs.
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4". Plain-text
// insertion stays the memo's behaviour on every Qt, so no version test
// surrounds it.

namespace {

constexpr std::size_t MiB = std::size_t(1024) * 1024;
// What inserting text into the memo takes of address space at its peak, for
// each character: the document's own copy, its blocks and their layout.
// Measured with tests/limited_run on Xvfb, without a limit: a paste of 10 Mi
// characters in lines of 54 raised the process's peak by 86 MiB, one of
// 40 Mi characters by 338 MiB, about 8 bytes a character, the pasted text
// itself included. Taken at 10 bytes, and 16 MiB more for painting it.
constexpr std::size_t BytesPerInsertedCharacter = 10;
constexpr std::size_t InsertionSlack = 16 * MiB;

// The formats whose bytes QMimeData::text() reads, in its order.
constexpr const char* PlainTextFormats[] = {"text/plain;charset=utf-8", "text/plain"};

// Whether data of these formats holds text, as QMimeData::hasText() tells
// (plain text, or addresses, whose text is their list), from a list of
// formats asked for once: each question to QMimeData asks a clipboard of
// another program for its formats again.
bool HoldsText(const QStringList& formats)
{
    return formats.contains(QLatin1String("text/plain")) || formats.contains(QLatin1String(PlainTextFormats[0]))
        || formats.contains(QLatin1String("text/uri-list"));
}

// The size in bytes of the plain text the data holds, as UTF-8, which is at
// least its number of characters: QMimeData tells no size without the
// bytes. Data from another program comes as bytes, which QMimeData::text()
// copies and converts into a string of twice their size or more; the bytes
// alone are the least that can be read. Nullopt where even they do not fit
// (the allocation of a byte array that fails throws std::bad_alloc, and
// leaves the data as it was).
std::optional<std::size_t> PlainTextBytes(const QMimeData& source, const QStringList& formats)
{
    for (const char* format : PlainTextFormats) {
        const QString name = QLatin1String(format);
        if (!formats.contains(name)) {
            continue;
        }
        try {
            return std::size_t(source.data(name).size());
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
    return 0;
}

// Where a line breaks into blocks of the document as text is inserted
// (QTextCursor::insertText): at a line feed, a carriage return and a
// paragraph separator.
bool EndsLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// The longest line the document would hold once the text replaced the
// cursor's selection: the text's own lines, its first joined to what comes
// before the selection in its line and its last to what follows it.
qsizetype LongestLineAfterInsertion(const QTextCursor& cursor, const QString& text)
{
    const QTextDocument* document = cursor.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    const qsizetype before = cursor.selectionStart() - first.position();
    // A block's length counts the separator after it.
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    qsizetype longest = 0;
    qsizetype lineStart = 0;
    qsizetype joined = before;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EndsLine(text[i])) {
            longest = std::max(longest, joined + i - lineStart);
            lineStart = i + 1;
            joined = 0;
        }
    }
    return std::max(longest, joined + text.size() - lineStart + after);
}

// Numbers in the error box's texts, grouped as the user's locale groups them.
std::string Grouped(std::size_t number)
{
    return QLocale().toString(static_cast<qulonglong>(number)).toStdString();
}

void Refuse(const std::string& message)
{
    if (TFailureSink* sink = FailureSink(); sink != nullptr) {
        sink->HandleException(std::make_exception_ptr(std::runtime_error(message)));
    }
}

// Whether the data is what the clipboard or the selection holds now, and
// which; not where it is dropped.
std::optional<QClipboard::Mode> ClipboardMode(const QMimeData* source)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (source == clipboard->mimeData(QClipboard::Clipboard)) {
        return QClipboard::Clipboard;
    }
    if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection)) {
        return QClipboard::Selection;
    }
    return std::nullopt;
}

} // namespace

bool TMemo::Unanswering(QClipboard::Mode mode) const
{
    TUnanswered& unanswered = Unanswered[mode == QClipboard::Selection ? 1 : 0];
    if (unanswered.Owner == 0) {
        return false;
    }
    // Asks the X server, not the holder, which answers at once.
    if (X11SelectionOwner(mode == QClipboard::Selection) == unanswered.Owner) {
        return true;
    }
    unanswered = {};
    return false;
}

void TMemo::RememberUnanswered(QClipboard::Mode mode) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool selection = mode == QClipboard::Selection;
    // The program's own data comes without asking anyone.
    if (selection ? clipboard->ownsSelection() : clipboard->ownsClipboard()) {
        return;
    }
    // Data of no formats from a clipboard that some client holds: that
    // client did not answer within Qt's time for it (5 s in Qt 6.4, which
    // tells no more). One that answers with no formats at all, which no
    // program does that offers something, is taken for one that did not.
    if (const std::uint32_t owner = X11SelectionOwner(selection); owner != 0) {
        Unanswered[selection ? 1 : 0] = {owner, false};
    }
}

void TMemo::TellUnanswered(QClipboard::Mode mode)
{
    TUnanswered& unanswered = Unanswered[mode == QClipboard::Selection ? 1 : 0];
    if (unanswered.Owner == 0 || unanswered.Told) {
        return;
    }
    unanswered.Told = true;
    Refuse(mode == QClipboard::Selection
               ? Message("TMemo",
                         QT_TRANSLATE_NOOP("TMemo",
                                           "Nothing was pasted: the program that holds the selected text did not "
                                           "answer. Pasting with the middle mouse button is refused at once until "
                                           "other text is selected."),
                         -1)
               : Message("TMemo",
                         QT_TRANSLATE_NOOP("TMemo",
                                           "Nothing was pasted: the program that holds the clipboard did not answer. "
                                           "Pasting is refused at once until something else is copied."),
                         -1));
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    if (source == nullptr || isReadOnly()) {
        return false;
    }
    const std::optional<QClipboard::Mode> mode = ClipboardMode(source);
    if (mode && Unanswering(*mode)) {
        return false;
    }
    const QStringList formats = source->formats();
    if (mode && formats.isEmpty()) {
        RememberUnanswered(*mode);
    }
    return HoldsText(formats);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || isReadOnly()) {
        return;
    }
    const std::optional<QClipboard::Mode> mode = ClipboardMode(source);
    if (mode && Unanswering(*mode)) {
        TellUnanswered(*mode);
        return;
    }
    const QStringList formats = source->formats();
    if (mode && formats.isEmpty()) {
        RememberUnanswered(*mode);
        TellUnanswered(*mode);
    }
    if (!HoldsText(formats)) {
        return;
    }
    // The text document does not survive an allocation that fails, and
    // reading the text copies and converts it: text that would not fit in
    // the memory left (what an address-space limit leaves, on Windows the
    // commit and a job's limit) is refused before either.
    if (AddressSpaceLeft() != std::numeric_limits<std::size_t>::max()) {
        const std::optional<std::size_t> bytes = PlainTextBytes(*source, formats);
        const std::size_t need = bytes ? *bytes * BytesPerInsertedCharacter + InsertionSlack : 0;
        if (const std::size_t left = AddressSpaceLeft(); !bytes || need > left) {
            const int size =
                bytes ? static_cast<int>(std::min<std::size_t>(*bytes, std::numeric_limits<int>::max())) : -1;
            std::string refusal;
            if (bytes && AddressSpaceLimited()) {
                //: %Ln: the size of the text in bytes, %1: the memory it would need in mebibytes, %2: the memory
                //: the limit leaves, in mebibytes. Keep the no-break space and the word joiner in "(ulimit -v)",
                //: which keep it on one line.
                refusal = Message("TMemo",
                                  QT_TRANSLATE_N_NOOP("TMemo",
                                                      "The text was not inserted into the text box: its %Ln bytes "
                                                      "would need about %1 MiB of memory, but the address-space limit "
                                                      "(ulimit\u00A0-\u2060v) leaves the program only %2 MiB."),
                                  size, Grouped((need + MiB - 1) / MiB), Grouped(left / MiB));
            } else if (AddressSpaceLimited()) {
                //: %1: the memory the limit leaves, in mebibytes. Keep the no-break space and the word joiner
                //: in "(ulimit -v)", which keep it on one line.
                refusal = Message("TMemo",
                                  QT_TRANSLATE_NOOP("TMemo",
                                                    "The text was not inserted into the text box: it is too large to "
                                                    "be read in the %1 MiB of memory that the address-space limit "
                                                    "(ulimit\u00A0-\u2060v) leaves the program."),
                                  -1, Grouped(left / MiB));
            } else if (bytes) {
                //: %Ln: the size of the text in bytes, %1: the memory it would need in mebibytes, %2: the memory
                //: left to the program, in mebibytes
                refusal = Message("TMemo",
                                  QT_TRANSLATE_N_NOOP("TMemo",
                                                      "The text was not inserted into the text box: its %Ln bytes "
                                                      "would need about %1 MiB of memory, but only %2 MiB of memory "
                                                      "is left to the program."),
                                  size, Grouped((need + MiB - 1) / MiB), Grouped(left / MiB));
            } else {
                //: %1: the memory left to the program, in mebibytes
                refusal = Message("TMemo",
                                  QT_TRANSLATE_NOOP("TMemo",
                                                    "The text was not inserted into the text box: it is too large to "
                                                    "be read in the %1 MiB of memory that is left to the program."),
                                  -1, Grouped(left / MiB));
            }
            if (TFailureSink* sink = FailureSink(); sink != nullptr) {
                sink->ReportShortOfMemory(refusal);
            }
            return;
        }
    }
    const QString text = source->text();
    // Qt lays a line out on one QTextLayout, and where a line has no place to
    // break between words (one word of 'x' only), it tries each row of it
    // with all that is left of the word before it breaks the row anywhere:
    // the time grows with the square of the line's length. A line with
    // places to break grows linearly, but in the end as slow, and each key
    // typed into a line lays all of it out again. Measured on this memo
    // (its font and width) with insertPlainText and a repaint after it,
    // offscreen, for lines of one character repeated, 'W' the slowest:
    // 10,000 characters 32 ms, 20,000 122 ms, 40,000 457 ms, 80,000 2.6 s;
    // text of words, 80,000 characters 47 ms. At the longest line
    // accepted a paste, and a key typed into that line, take tens of
    // milliseconds, with room for a slower machine.
    if (const qsizetype longest = LongestLineAfterInsertion(textCursor(), text); longest > MaxLineLength) {
        Refuse(Message("TMemo",
                       //: %1: the length of the line the text would make, %2: the longest line the text box
                       //: takes, both in characters
                       QT_TRANSLATE_NOOP("TMemo",
                                         "The text was not inserted into the text box: it would make a line of %1 "
                                         "characters, and the text box takes lines of up to %2 characters. Break "
                                         "the text into shorter lines first."),
                       -1, Grouped(static_cast<std::size_t>(longest)), Grouped(MaxLineLength)));
        return;
    }
    insertPlainText(text);
    ensureCursorVisible();
}

void SetMemoHost(TMemoHost* host)
{
    Host = host;
}

TMemoHost* MemoHost()
{
    return Host;
}

} // namespace tessaval::platform
