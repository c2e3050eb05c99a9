// The window at the screen resolution the test runs under (96, 120 or 144
// dpi, set by ctest through the offscreen platform's screen configuration):
// the font scaled by the resolution, the controls by its text height over 13,
// the window's own size unchanged.
#include "ui/Button.h"
#include "ui/Design.h"
#include "ui/DesignFont.h"
#include "ui/Memo.h"
#include "ui/SpinButton.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

namespace {

// The size search as first written, one font per candidate size: the
// largest of 8..13 px whose text height is at most 13, scaled by dpi / 96.
int PixelSizeBySearch(int logicalDpi) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    int designSize = 8;
    for (int size = 8; size <= 13; ++size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= 13)
            designSize = size;
    }
    return static_cast<int>(std::lround(designSize * logicalDpi / 96.0));
}

} // namespace

class ResolutionTest : public QObject {
    Q_OBJECT
private slots:
    void runsAtTheResolutionItWasGiven() {
        TForm1 form;
        QCOMPARE(form.logicalDpiY(), qEnvironmentVariableIntValue("VIKOREL_TEST_DPI"));
    }

    void fontSizeMatchesTheSearchOverEverySize() {
        for (int dpi : {72, 96, 120, 144, 192})
            QCOMPARE(DesignFont(dpi).pixelSize(), PixelSizeBySearch(dpi));
    }

    void controlsScaleWithTheTextHeightAndTheWindowKeepsItsSize() {
        TForm1 form;
        QCOMPARE(form.font().pixelSize(), PixelSizeBySearch(form.logicalDpiY()));
        const double scale = QFontMetrics(form.font()).height() / 13.0;
        qInfo("%d dpi: %d px font, controls scaled by %.3f", form.logicalDpiY(),
              form.font().pixelSize(), scale);
        const auto scaled = [scale](const QRect& r) {
            return QRect(int(std::lround(r.left() * scale)), int(std::lround(r.top() * scale)),
                         int(std::lround(r.width() * scale)), int(std::lround(r.height() * scale)));
        };
        const struct {
            QWidget* control;
            QRect designed;
        } controls[] = {
            {form.SpinEdit1, scaled(TDesign::SpinEdit1)},
            {form.SpinEdit2, scaled(TDesign::SpinEdit2)},
            {form.SpinEdit3, scaled(TDesign::SpinEdit3)},
            {form.Edit1, scaled(TDesign::Edit1)},
            {form.Button1, scaled(TDesign::Button1)},
            {form.Memo1, scaled(TDesign::Memo1)},
        };
        for (const auto& c : controls) {
            QCOMPARE(c.control->geometry(), c.designed);
            QCOMPARE(c.control->font(), form.font()); // every control in the window's font
        }
        QCOMPARE(form.Label1->pos(), scaled(QRect(TDesign::Label1, QSize(0, 0))).topLeft());
        QCOMPARE(form.size(), TDesign::ClientSize);
    }

    // The text part as it draws itself, the arrows left out: its pixels in
    // the arrows' column must be those of an empty field, however long the
    // value (the end of a long value is shown, next to the arrows).
    void longValueNeverDrawsUnderTheArrows() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Edit1->setFocus(); // no caret in the fields
        for (TSpinEdit* field : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3}) {
            const QRect arrows = field->UpButton()->geometry() | field->DownButton()->geometry();
            const QRect column(arrows.left(), 0, field->width() - arrows.left(), field->height());
            const auto drawn = [field](const QString& text) {
                field->Editor()->setText(text);
                QImage image(field->size(), QImage::Format_ARGB32);
                image.fill(Qt::transparent);
                field->Editor()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
                return image;
            };
            const QImage empty = drawn(QString());
            const QImage longValue = drawn(QString(40, u'8'));
            QVERIFY2(longValue != empty, "the value was drawn");
            QCOMPARE(longValue.copy(column), empty.copy(column));
        }
    }
};

QTEST_MAIN(ResolutionTest)
#include "ResolutionTest.moc"
