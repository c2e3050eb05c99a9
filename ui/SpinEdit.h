// TSpinEdit: an integer field with up and down arrows, built on QLineEdit.
//
// Unlike QSpinBox it keeps whatever text the user typed or pasted. Its value
// is read from that text on every request and never stored:
//   "12"  -> 12     " -7" -> -7     "$FF" -> 255    "0xFFFFFFFF" -> -1
//   ""    -> min    "1,5" -> min    "12 " -> min    "99999999999" -> min
// The value is clamped to [min, max] only when the focus moves on to another
// control of the window, and by the arrows and the Up and Down keys.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class TSpinButton;
class TSpinLineEdit;

class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The integer the text reads as, or nothing: see the examples above.
    static std::optional<std::int32_t> ParseInteger(QStringView text);

    std::int32_t MinValue() const { return minValue; }
    std::int32_t MaxValue() const { return maxValue; }
    void SetRange(std::int32_t min, std::int32_t max);
    void SetMaxLength(int maxLength);

    // The text's integer, or the minimum for text that is no integer. Neither
    // clamps nor rewrites the text.
    std::int32_t Value() const;
    // Writes the value as plain decimal text.
    void SetValue(std::int32_t value);
    QString Text() const;

    // Sets the hint as tooltip and accessible description of the field and its parts.
    void SetHint(const QString& hint);
    // The style of the field and its parts (their tooltips' timing, the frame).
    void SetStyle(QStyle* style);

    QLineEdit* Editor() const;
    TSpinButton* UpButton() const { return upButton; }
    TSpinButton* DownButton() const { return downButton; }

    // Adds step to the value and clamps the result into the range.
    void Step(int step);
    // Rewrites an integer outside the range as the nearer bound.
    void ClampToRange();

signals:
    // A typed character, before the field looks at it; a handler that sets
    // key to 0 consumes it. Enter arrives as '\r'.
    void KeyPress(char16_t& key);
    // A typed character was refused (after the beep).
    void TypingRefused();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The wheel neither steps the field nor, passed on, scrolls the window:
    // this takes what the text part and the arrows leave.
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TSpinLineEdit;
    bool AcceptsTyped(QChar character) const;

    TSpinLineEdit* editor;
    TSpinButton* upButton;
    TSpinButton* downButton;
    std::int32_t minValue = 0;
    std::int32_t maxValue = 100;
};
