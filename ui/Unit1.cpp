#include "ui/Unit1.h"

#include "calc/Weekday.h"
#include "ui/Announcement.h"
#include "ui/Button.h"
#include "ui/Design.h"
#include "ui/DesignFont.h"
#include "ui/ErrorBox.h"
#include "ui/FormStyle.h"
#include "ui/Memo.h"
#include "ui/SpinButton.h"
#include "ui/SpinEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

TForm1* Form1 = nullptr;

namespace {

const QStringList InfoText = {
    QStringLiteral("Vikorel "),
    QStringLiteral("verzia: " VIKOREL_VERSION),
    QStringLiteral("© 2026 Vikorel"),
    QStringLiteral(VIKOREL_CONTACT " "),
};

// A scroll area that leaves the keys to its controls: Up, Down, PageUp and
// PageDown in a field must not scroll the window.
class TScrollBox : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    CreateControls();
    PlaceControls();
    ConnectHandlers();
    RunHandler([this] { FormCreate(); });
    SpinEdit1->setFocus(Qt::OtherFocusReason);
    SpinEdit1->Editor()->selectAll();
}

void TForm1::CreateControls() {
    setWindowTitle(QStringLiteral("Vikorel"));
    setFont(DesignFont(logicalDpiY()));

    scrollArea = new TScrollBox(this);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(false);
    scrollArea->setBackgroundRole(QPalette::Button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);

    // Built inside the window, so that every control gets the window's font
    // as it is made, not first the application's.
    client = new QWidget(scrollArea);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Zadaj dátum"), client);
    SpinEdit1 = new TSpinEdit(client);
    SpinEdit2 = new TSpinEdit(client);
    SpinEdit3 = new TSpinEdit(client);
    Edit1 = new QLineEdit(client);
    Button1 = new TButton(QStringLiteral("&Počítaj"), client);
    Memo1 = new TMemo(QStringLiteral("Memo1"), client);

    const struct {
        TSpinEdit* field;
        std::int32_t min, max, initial;
        const char* hint;
        const char* arrowsName;
    } fields[] = {
        {SpinEdit1, 1, 31, 1, "Zadaj deň.", "deň"},
        {SpinEdit2, 1, 12, 1, "Zadaj mesiac.", "mesiac"},
        {SpinEdit3, 1900, 2050, 1900, "Zadaj rok.", "rok"},
    };
    auto* formStyle = new TFormStyle;
    formStyle->setParent(this);
    for (const auto& f : fields) {
        f.field->SetRange(f.min, f.max);
        f.field->SetValue(f.initial);
        f.field->SetHint(QString::fromUtf8(f.hint));
        f.field->SetStyle(formStyle);
        f.field->UpButton()->setAccessibleName(QStringLiteral("Zvýš ") +
                                               QString::fromUtf8(f.arrowsName));
        f.field->DownButton()->setAccessibleName(QStringLiteral("Zníž ") +
                                                 QString::fromUtf8(f.arrowsName));
    }
    SpinEdit3->SetMaxLength(4);
    Label1->setBuddy(SpinEdit1);
    Label1->setForegroundRole(QPalette::WindowText); // not the button text of its background

    Edit1->setMaxLength(std::numeric_limits<int>::max()); // no limit of its own

    Edit1->setAccessibleName(QStringLiteral("Deň v týždni"));
    Button1->setToolTip(QStringLiteral("Vypočítam, na ktorý deň pripadol zadaný dátum."));
    Button1->setToolTipDuration(TFormStyle::ShownMs);
    Button1->setStyle(formStyle);
    Edit1->setStyle(formStyle);
    Memo1->setStyle(formStyle);
    // Breeze leaves out the frame of a box that no layout holds, unless asked.
    Memo1->setProperty("_breeze_force_frame", true);
    Button1->setAccessibleName(QStringLiteral("Počítaj"));
    Button1->setAccessibleDescription(Button1->toolTip());

    Memo1->setAccessibleName(QStringLiteral("Informácie a správy"));
    // No scroll bars: lines wrap at the box's edge (see TMemo).
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);

    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, SpinEdit3);
    setTabOrder(SpinEdit3, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Memo1);
    scrollArea->setWidget(client);
}

void TForm1::PlaceControls() {
    // When the font's text height differs from the design's, every control
    // grows or shrinks with it; the window's own size stays.
    const double scale = QFontMetrics(font()).height() / double{DesignTextHeight};
    const auto scaled = [scale](const QRect& design) {
        return QRect(static_cast<int>(std::lround(design.left() * scale)),
                     static_cast<int>(std::lround(design.top() * scale)),
                     static_cast<int>(std::lround(design.width() * scale)),
                     static_cast<int>(std::lround(design.height() * scale)));
    };
    Label1->move(scaled(QRect(TDesign::Label1, QSize(0, 0))).topLeft());
    Label1->adjustSize();
    SpinEdit1->setGeometry(scaled(TDesign::SpinEdit1));
    SpinEdit2->setGeometry(scaled(TDesign::SpinEdit2));
    SpinEdit3->setGeometry(scaled(TDesign::SpinEdit3));
    Edit1->setGeometry(scaled(TDesign::Edit1));
    Button1->setGeometry(scaled(TDesign::Button1));
    Memo1->setGeometry(scaled(TDesign::Memo1));
    const QRect used = Memo1->geometry() | Button1->geometry() | SpinEdit3->geometry();
    client->resize(std::max(TDesign::ClientSize.width(), used.right() + 1),
                   std::max(TDesign::ClientSize.height(), used.bottom() + 1));

    move(263, 142);
    resize(TDesign::ClientSize);
    // Under fractional scaling Qt asks the window manager for sizes in steps
    // of the pixels one logical pixel rounds to (2 at 150 % and 175 %). With
    // no base size the steps count from the minimum size, which may be odd:
    // the design's size then falls between two steps, and the window opens a
    // pixel short of its contents, with scroll bars. Counted from the
    // design's own size, the steps meet it exactly.
    setBaseSize(TDesign::ClientSize);
}

void TForm1::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Button1Click(); }); });
    connect(SpinEdit1, &TSpinEdit::KeyPress, this,
            [this](char16_t& key) { RunHandler([&] { SpinEdit1KeyPress(key); }); });
    connect(SpinEdit2, &TSpinEdit::KeyPress, this,
            [this](char16_t& key) { RunHandler([&] { SpinEdit2KeyPress(key); }); });
    connect(SpinEdit3, &TSpinEdit::KeyPress, this,
            [this](char16_t& key) { RunHandler([&] { SpinEdit3KeyPress(key); }); });
}

void TForm1::FormCreate() {
    WriteInfoText();
}

void TForm1::Button1Click() {
    Edit1->clear();
    Memo1->SetFontColour(Qt::black);
    WriteInfoText();

    const std::int32_t day = SpinEdit1->Value();
    const std::int32_t month = SpinEdit2->Value();
    const std::int32_t year = SpinEdit3->Value();
    const TWeekdayResult result = ComputeWeekday(day, month, year);

    const QString text =
        QString::fromUtf8(result.Text.data(), static_cast<qsizetype>(result.Text.size()));
    if (result.Kind == TWeekdayKind::Rejected) {
        Memo1->clear();
        Memo1->SetFontColour(Qt::red);
        Memo1->appendPlainText(text);
    } else {
        Edit1->setText(text);
    }
    Announce(this, text);
}

void TForm1::SpinEdit1KeyPress(char16_t& key) {
    RunComputationOnEnter(key);
}
void TForm1::SpinEdit2KeyPress(char16_t& key) {
    RunComputationOnEnter(key);
}
void TForm1::SpinEdit3KeyPress(char16_t& key) {
    RunComputationOnEnter(key);
}

void TForm1::RunComputationOnEnter(char16_t& key) {
    if (key != u'\r')
        return;
    key = 0; // the field's text stays as it is
    Button1Click();
}

void TForm1::WriteInfoText() {
    Memo1->clear();
    for (const QString& line : InfoText)
        Memo1->appendPlainText(line);
}

#include "moc_Unit1.cpp"
