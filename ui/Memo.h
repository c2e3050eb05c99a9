// TMemo: the multi-line info and message box. Its background is the button
// face; its text colour is set for the whole box at once.
//
// The design's colours, black and red, assume a light button face. On a dark
// one they would be unreadable, so there the box shows the palette's text
// colour for black and a light red for red, each at a contrast of at least
// 4.5 : 1 (ContrastRatio, ui/Contrast.h). On a light face (any face on which black reads) they stay
// exact. A translucent face (Windows 11's) is judged, and drawn, as it shows over the window's
// background.
//
// Long lines wrap at word boundaries; a word wider than the box breaks where
// it must. Qt's word-boundary wrapping measures the rest of the word for every
// line it lays out, so a word thousands of lines long (a pasted file, say)
// costs its length times its lines: a 1 MB word took a minute and a half.
// While the box holds a word that long, it wraps anywhere, which costs time
// in proportion to the text; such a word would break anywhere in any case.
#pragma once

#include <QPlainTextEdit>
#include <optional>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr double ReadableContrast = 4.5;
    // More characters than this without a place to break a line are wider
    // than the box at any resolution: its lines hold about thirty.
    static constexpr int LongestWrappedWord = 256;

    explicit TMemo(const QString& text, QWidget* parent = nullptr);

    // The designed colour of the whole text; until the first call the text has
    // the window-text colour. Follows colour-scheme changes.
    void SetFontColour(const QColor& designed);
    QColor FontColour() const;
    QColor BackgroundColour() const;
    // True while a word longer than LongestWrappedWord makes the box wrap anywhere.
    bool WrapsAnywhere() const;

protected:
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ApplyColours();
    void NoteLongWords(int from, int charsAdded);
    std::optional<QColor> designedColour;
};
