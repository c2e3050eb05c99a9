// The program's only window: a date in three spin fields, the button that
// computes its weekday, the result field and the info and message box.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class TButton;
class TMemo;
class TSpinEdit;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, as designed.
    QLabel* Label1;
    TSpinEdit* SpinEdit1; // day
    TSpinEdit* SpinEdit2; // month
    TSpinEdit* SpinEdit3; // year
    QLineEdit* Edit1;     // the weekday
    TButton* Button1;
    TMemo* Memo1; // the info text, or a rejection in red

    // Event handlers.
    void FormCreate();
    void Button1Click();
    void SpinEdit1KeyPress(char16_t& key);
    void SpinEdit2KeyPress(char16_t& key);
    void SpinEdit3KeyPress(char16_t& key);

private:
    void CreateControls();
    void PlaceControls();
    void ConnectHandlers();
    void WriteInfoText();
    void RunComputationOnEnter(char16_t& key);

    QScrollArea* scrollArea;
    QWidget* client;
};

extern TForm1* Form1;
