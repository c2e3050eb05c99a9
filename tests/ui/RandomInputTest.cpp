// Thousands of seeded random keys, clicks and pastes into the window: it never
// crashes, and a valid computation afterwards is still right.
#include "app/Application.h"
#include "ui/Button.h"
#include "ui/Memo.h"
#include "ui/SpinButton.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QClipboard>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

// A single test on a single window: the input piles up over all the steps, so each one meets
// whatever state the earlier ones left behind.
class RandomInputTest : public QObject {
    Q_OBJECT
private slots:
    void survivesRandomInputAndStillComputes() {
        TForm1 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // The fixed seed gives the same sequence on every run, so a failure can be repeated.
        // Adding a target, key or paste, or drawing in another order, changes the whole sequence.
        QRandomGenerator random(20021231);
        const QList<QWidget*> targets = {form.SpinEdit1->Editor(),
                                         form.SpinEdit2->Editor(),
                                         form.SpinEdit3->Editor(),
                                         form.SpinEdit1->UpButton(),
                                         form.SpinEdit2->DownButton(),
                                         form.SpinEdit3->UpButton(),
                                         form.Edit1,
                                         form.Button1,
                                         form.Memo1};
        const Qt::Key keys[] = {Qt::Key_0,      Qt::Key_5,      Qt::Key_9,      Qt::Key_Minus,
                                Qt::Key_Plus,   Qt::Key_Comma,  Qt::Key_A,      Qt::Key_P,
                                Qt::Key_Space,  Qt::Key_Return, Qt::Key_Tab,    Qt::Key_Backtab,
                                Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_Backspace,
                                Qt::Key_Delete, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Dollar,
                                Qt::Key_X};
        // NoModifier stands here twice, so two key presses in five on average come without a
        // modifier.
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier,
                                                   Qt::ShiftModifier, Qt::ControlModifier,
                                                   Qt::AltModifier};
        // Among them are the first number above the 32-bit signed range, the lowest one within it,
        // an empty text, leading blanks, a number of 5000 digits and letters outside ASCII.
        const QString pastes[] = {"2147483648",
                                  "-2147483648",
                                  "$FFFFFFFF",
                                  "abc",
                                  "",
                                  "  12",
                                  QString(5000, QChar(u'9')),
                                  QString::fromUtf8("ľščťž")};

        for (int i = 0; i < 5000; ++i) {
            QWidget* target = targets[random.bounded(targets.size())];
            // Two of the four values press a key, so about half of the 5000 steps are keys and a
            // quarter each are clicks and pastes.
            switch (random.bounded(4)) {
            case 0:
            case 1:
                QTest::keyClick(target, keys[random.bounded(int(std::size(keys)))],
                                modifiers[random.bounded(int(std::size(modifiers)))]);
                break;
            case 2:
                QTest::mouseClick(target, Qt::LeftButton);
                break;
            case 3:
                // Only line edits take a paste. When the target drawn is a button or the memo, the
                // step does nothing.
                if (auto* edit = qobject_cast<QLineEdit*>(target)) {
                    QApplication::clipboard()->setText(
                        pastes[random.bounded(int(std::size(pastes)))]);
                    edit->paste();
                }
                break;
            }
        }

        // All three fields are overwritten, so nothing the random input left in them counts. 24.
        // 12. 2003 was a Wednesday, "streda" in Slovak. The click handler is called directly and
        // needs neither focus nor a mouse position.
        form.SpinEdit1->Editor()->setText("24");
        form.SpinEdit2->Editor()->setText("12");
        form.SpinEdit3->Editor()->setText("2003");
        form.Button1Click();
        QCOMPARE(form.Edit1->text(), QString("streda"));
    }
};

// Written out because the test runs under TApplication with its title set. The application must
// exist before the test creates its window. The result of qExec becomes the exit code, 0 when
// nothing failed.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Vikorel"));
    RandomInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RandomInputTest.moc"
