// TMemo: the multi-line info and message box. Its background is the button
// face; its text colour is set for the whole box at once.
//
// The design's colours, black and red, assume a light button face. On a dark
// one they would be unreadable, so there the box shows the palette's text
// colour for black and a light red for red, each at a contrast of at least
// 4.5 : 1. On a light face (any face on which black reads) they stay exact.
#pragma once

#include <QPlainTextEdit>
#include <optional>

// The WCAG 2 contrast ratio of two colours, from 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr double ReadableContrast = 4.5;

    explicit TMemo(const QString& text, QWidget* parent = nullptr);

    // The designed colour of the whole text; until the first call the text has
    // the window-text colour. Follows colour-scheme changes.
    void SetFontColour(const QColor& designed);
    QColor FontColour() const;
    QColor BackgroundColour() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyColours();
    std::optional<QColor> designedColour;
};
