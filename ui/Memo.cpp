#include "ui/Memo.h"

#include "ui/Contrast.h"
#include "ui/ErrorBox.h"

#include <QEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace {

// The colour mixed with white, in steps, until it reads on the background.
// White reads on any background on which black does not, so this ends.
QColor LightenedUntilReadable(const QColor& colour, const QColor& background) {
    QColor mixed = colour;
    for (int step = 1; step <= 16 && ContrastRatio(mixed, background) < TMemo::ReadableContrast;
         ++step) {
        const auto toWhite = [step](int channel) { return channel + (255 - channel) * step / 16; };
        mixed = QColor(toWhite(colour.red()), toWhite(colour.green()), toWhite(colour.blue()));
    }
    return mixed;
}

// A block's state while it holds a word longer than TMemo::LongestWrappedWord.
constexpr int HoldsLongWord = 1;

// A run of more characters than the box holds in a line, with no blank to
// break it at. Qt might break it elsewhere too (at a hyphen, between
// ideographs), but being wider than the box it breaks in any case.
bool HasLongWord(QStringView text) {
    qsizetype run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > TMemo::LongestWrappedWord)
            return true;
    }
    return false;
}

// What a colour looks like drawn over an opaque backdrop. A scheme may give
// translucent colours (Windows 11's button face is white at 6 % in dark mode
// and at 70 % in light mode); read as opaque, a nearly clear white would
// pass for a light background.
QColor Over(const QColor& colour, const QColor& backdrop) {
    const double alpha = colour.alphaF();
    const auto mixed = [alpha](int top, int bottom) {
        return static_cast<int>(std::lround(top * alpha + bottom * (1 - alpha)));
    };
    return QColor(mixed(colour.red(), backdrop.red()), mixed(colour.green(), backdrop.green()),
                  mixed(colour.blue(), backdrop.blue()));
}

} // namespace

TMemo::TMemo(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Before the document's layout sees the change: a new wrap mode then
    // lays it out once, in that mode.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int charsAdded) {
                RunHandler([&] { NoteLongWords(from, charsAdded); });
            });
    ApplyColours();
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    // Switched before the text arrives, the box lays the long word out once.
    // Switched as it arrives (NoteLongWords), the new mode lays the whole
    // document out again, the word included: a megabyte's word then takes
    // 5.3 billion instructions to paste instead of 3.2 (make
    // bench-paste-instructions).
    if (!WrapsAnywhere() && source->hasText() && HasLongWord(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

bool TMemo::WrapsAnywhere() const {
    return wordWrapMode() == QTextOption::WrapAnywhere;
}

void TMemo::NoteLongWords(int from, int charsAdded) {
    bool longWord = false;
    const QTextBlock last = document()->findBlock(from + charsAdded);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        const bool holds = HasLongWord(block.text());
        block.setUserState(holds ? HoldsLongWord : 0);
        longWord = longWord || holds;
        if (block == last)
            break;
    }
    // Only when the box wraps anywhere may the last long word just have gone.
    for (QTextBlock block = document()->firstBlock();
         !longWord && WrapsAnywhere() && block.isValid(); block = block.next())
        longWord = block.userState() == HoldsLongWord;
    if (longWord != WrapsAnywhere())
        setWordWrapMode(longWord ? QTextOption::WrapAnywhere
                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::SetFontColour(const QColor& designed) {
    designedColour = designed;
    ApplyColours();
}

QColor TMemo::FontColour() const {
    return palette().color(QPalette::Text);
}

QColor TMemo::BackgroundColour() const {
    return palette().color(QPalette::Base);
}

void TMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // Our own setPalette below comes back here once, and then sets an equal
    // palette, which Qt ignores: no loop.
    if (event->type() == QEvent::PaletteChange)
        RunHandler([this] { ApplyColours(); });
}

void TMemo::ApplyColours() {
    // The scheme's colours, as inherited; only the two set here are our own,
    // both opaque, so that what is drawn is what was judged.
    QPalette scheme = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    QColor window = scheme.color(QPalette::Window);
    window.setAlpha(255);
    const QColor background = Over(scheme.color(QPalette::Button), window);
    const bool lightBackground = ContrastRatio(Qt::black, background) >= ReadableContrast;

    QColor text = Over(scheme.color(QPalette::WindowText), background);
    if (designedColour && lightBackground)
        text = *designedColour;
    else if (designedColour == QColor(Qt::black))
        text = LightenedUntilReadable(Over(scheme.color(QPalette::Text), background), background);
    else if (designedColour)
        text = LightenedUntilReadable(*designedColour, background);

    QPalette own = palette();
    own.setColor(QPalette::Base, background);
    own.setColor(QPalette::Text, text);
    setPalette(own);
}

#include "moc_Memo.cpp"
