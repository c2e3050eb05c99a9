// What a person sees of a window, measured on its pixels: whether it shows
// all of its design, and how strongly each control's edge stands out from the
// window's background (WCAG's contrast ratio, the strongest pixel at each
// place along the edge, the weakest place of the four sides).
//
//   look_probe window ID SCALE SHOT.png
//       Vikorel's window, as the X server shows it (the window manager's
//       size included), at the scale it runs at; its controls are where the
//       design puts them.
//   look_probe shot SHOT.png SCALE
//       The same, from a screenshot kept earlier.
//   look_probe button
//       A stock button as Vikorel's is placed, in a window "Stock button".
//   look_probe compare A.png B.png CONTROL SCALE
//       Prints "differing N": the pixels of that control's place in the
//       design (SpinEdit1, ..., Memo1) that differ.
//   look_probe stock SHOT.png
//       The same kinds of control from Qt's stock widgets in a layout, in the
//       style, scheme and scale this program itself runs under: the strength
//       that the style gives its controls when they have the room it asks for.
//       On the background Vikorel's window has, the button face: where that
//       differs from the window colour (Breeze), the same edge stands out
//       differently from each.
//
// Prints one line per control, "edge NAME RATIO" and the ratio of each
// side (left, right, top, bottom), and for a window "size W H"
// (device pixels) and "shows-design yes|no". Keeps the screenshot.
#include "ui/Contrast.h"
#include "ui/Design.h"
#include "ui/DesignFont.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TControl {
    const char* name;
    QRect rect; // device pixels in the screenshot
};

// The strength of one side: at places from 25 % to 75 % of its length, the
// strongest pixel from one pixel outside to `depth` inside, against the
// window's background a few pixels further out; the weakest place counts.
// Text inside a control starts further in than `depth`.
double SideStrength(const QImage& shot, const QRect& r, int side, int depth, int gap) {
    double weakest = 1e9;
    for (int step = 0; step <= 10; ++step) {
        const double t = 0.25 + 0.05 * step;
        QPoint along, inward;
        switch (side) {
        case 0: // left
            along = QPoint(r.left(), r.top() + int(t * r.height()));
            inward = QPoint(1, 0);
            break;
        case 1: // right
            along = QPoint(r.right(), r.top() + int(t * r.height()));
            inward = QPoint(-1, 0);
            break;
        case 2: // top
            along = QPoint(r.left() + int(t * r.width()), r.top());
            inward = QPoint(0, 1);
            break;
        default: // bottom
            along = QPoint(r.left() + int(t * r.width()), r.bottom());
            inward = QPoint(0, -1);
            break;
        }
        const QPoint outside = along - inward * gap;
        if (!shot.rect().contains(outside))
            continue;
        const QColor background = shot.pixelColor(outside);
        double strongest = 1;
        for (int k = -1; k <= depth; ++k) {
            const QPoint p = along + inward * k;
            if (shot.rect().contains(p))
                strongest = std::max(strongest, ContrastRatio(shot.pixelColor(p), background));
        }
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// Prints "edge NAME WEAKEST LEFT RIGHT TOP BOTTOM" per control.
void Report(const QImage& shot, const std::vector<TControl>& controls, double scale) {
    const int depth = std::max(2, int(std::lround(2 * scale)));
    const int gap = std::max(3, int(std::lround(4 * scale)));
    QTextStream out(stdout);
    for (const TControl& control : controls) {
        double sides[4], weakest = 1e9;
        for (int side = 0; side < 4; ++side) {
            sides[side] = SideStrength(shot, control.rect, side, depth, gap);
            weakest = std::min(weakest, sides[side]);
        }
        out << "edge " << control.name << ' ' << QString::number(weakest, 'f', 2);
        for (double side : sides)
            out << ' ' << QString::number(side, 'f', 2);
        out << '\n';
    }
}

// Scaled by its edges, each rounded to the device pixel it falls on.
QRect Scaled(const QRect& r, double scale) {
    const auto s = [scale](double v) { return int(std::lround(v * scale)); };
    return QRect(QPoint(s(r.left()), s(r.top())),
                 QPoint(s(r.left() + r.width()) - 1, s(r.top() + r.height()) - 1));
}

// The design's controls by name, in the design's pixels.
struct TDesignControl {
    const char* name;
    QRect design;
};
constexpr TDesignControl DesignControls[] = {
    {"SpinEdit1", TDesign::SpinEdit1}, {"SpinEdit2", TDesign::SpinEdit2},
    {"SpinEdit3", TDesign::SpinEdit3}, {"Edit1", TDesign::Edit1},
    {"Button1", TDesign::Button1},     {"Memo1", TDesign::Memo1}};

int ProbeShot(const QImage& shot, double scale) {
    if (shot.isNull()) {
        QTextStream(stderr) << "no screenshot: the window cannot be grabbed (yet)\n";
        return 1;
    }
    // The design's client area, 192 x 221, and whether the window holds it:
    // Qt shows scroll bars where the window's size in its own pixels is less.
    const int logicalWidth = int(std::lround(shot.width() / scale));
    const int logicalHeight = int(std::lround(shot.height() / scale));
    QTextStream(stdout) << "size " << shot.width() << ' ' << shot.height() << '\n'
                        << "shows-design "
                        << (logicalWidth >= TDesign::ClientSize.width() &&
                                    logicalHeight >= TDesign::ClientSize.height()
                                ? "yes"
                                : "no")
                        << '\n';
    std::vector<TControl> controls;
    for (const TDesignControl& control : DesignControls)
        controls.push_back({control.name, Scaled(control.design, scale)});
    Report(shot, controls, scale);
    return 0;
}

int ProbeWindow(WId window, double scale, const QString& shotFile) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    shot.save(shotFile);
    return ProbeShot(shot, scale);
}

// Each kind of control four times, each one logical pixel further right and
// down than the last: at a fractional scale each then has its edges at
// other fractions of a device pixel, where a style's antialiased line is
// spread thinner or not; the weakest copy is what the style gives.
int ProbeStock(const QString& shotFile) {
    QWidget window;
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    auto* layout = new QGridLayout(&window);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    std::vector<std::pair<const char*, QWidget*>> made;
    for (int shift = 0; shift < 4; ++shift) {
        const std::pair<const char*, QWidget*> kinds[] = {
            {"SpinBox", new QSpinBox},
            {"LineEdit", new QLineEdit},
            {"PushButton", new QPushButton(QStringLiteral("&Počítaj"))},
            {"PlainTextEdit", new QPlainTextEdit(QStringLiteral("Vikorel\nverzia"))}};
        // Breeze 6 leaves out the frame of a text box in a layout, which
        // then stands out from the window by its base colour alone (1.03:1
        // in Breeze Light): nothing to hold a box's frame to. Asked for it,
        // as the window asks for its info box's, Breeze draws it; other
        // styles do not know the property.
        kinds[3].second->setProperty("_breeze_force_frame", true);
        for (int row = 0; row < 4; ++row) {
            auto* cell = new QWidget;
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(shift, shift, 3 - shift, 3 - shift);
            cellLayout->addWidget(kinds[row].second);
            layout->addWidget(cell, row, shift);
            made.push_back(kinds[row]);
        }
    }
    auto* away = new QPushButton(QStringLiteral("focus"));
    layout->addWidget(away, 4, 0);
    away->setFocus(); // none of the measured controls shows the focus
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    shot.save(shotFile);
    const double scale = shot.devicePixelRatio();
    std::vector<TControl> controls;
    for (const auto& [name, widget] : made) {
        const QRect r(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        controls.push_back({name, Scaled(r, scale)});
    }
    QImage plain = shot;
    plain.setDevicePixelRatio(1);
    Report(plain, controls, scale);
    return 0;
}

} // namespace

// A stock push button with the window's caption, in the window's font, at
// the design's place and size, and a line edit that Alt+P fills: the look a
// plain button has in this style, to compare Vikorel's with. Runs until
// ended.
int ShowStockButton() {
    QApplication::setFont(DesignFont(96));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stock button"));
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.resize(TDesign::ClientSize);
    auto* button = new QPushButton(QStringLiteral("&Počítaj"), &window);
    button->setGeometry(TDesign::Button1);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(TDesign::Edit1);
    QObject::connect(button, &QPushButton::clicked, edit,
                     [edit] { edit->setText(QStringLiteral("nedeľa")); });
    auto* focus = new QLineEdit(&window);
    focus->setGeometry(TDesign::SpinEdit1);
    focus->setFocus();
    window.show();
    return QApplication::exec();
}

// How many pixels of the rectangle (design pixels, at the scale) differ
// between two screenshots by more than a trace.
int Compare(const QImage& a, const QImage& b, const QRect& design, double scale) {
    const QRect r = Scaled(design, scale);
    if (!a.rect().contains(r) || !b.rect().contains(r)) {
        QTextStream(stderr) << "a screenshot is missing or smaller than the design\n";
        return 1;
    }
    int differing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                24)
                ++differing;
        }
    QTextStream(stdout) << "differing " << differing << '\n';
    return 0;
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("window"))
        return ProbeWindow(arguments[2].toULongLong(nullptr, 0), arguments[3].toDouble(),
                           arguments[4]);
    if (arguments.size() == 4 && arguments[1] == QLatin1String("shot"))
        return ProbeShot(QImage(arguments[2]), arguments[3].toDouble());
    if (arguments.size() == 3 && arguments[1] == QLatin1String("stock"))
        return ProbeStock(arguments[2]);
    if (arguments.size() == 2 && arguments[1] == QLatin1String("button"))
        return ShowStockButton();
    if (arguments.size() == 6 && arguments[1] == QLatin1String("compare")) {
        for (const TDesignControl& control : DesignControls)
            if (arguments[4] == QLatin1String(control.name))
                return Compare(QImage(arguments[2]), QImage(arguments[3]), control.design,
                               arguments[5].toDouble());
    }
    QTextStream(stderr)
        << "usage: look_probe window ID SCALE SHOT.png | shot SHOT.png SCALE | stock SHOT.png |\n"
           "       button | compare A.png B.png CONTROL SCALE (CONTROL: SpinEdit1 .. Memo1)\n";
    return 2;
}
