// TDesign: the window as the form designer laid it out, in its pixels (96
// dpi, a text height of 13 px): each control's place and size, and the
// client area they need. Written here once: the window places its controls
// by it (scaled with its text height, see TForm1::PlaceControls), and the
// stock-widget window, the look probe and the tests take it from here.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct TDesign {
    static constexpr QSize ClientSize{192, 221}; // a 200 x 248 window less its frame
    static constexpr QPoint Label1{8, 8};        // placed, sized by its text
    static constexpr QRect SpinEdit1{8, 32, 41, 22};
    static constexpr QRect SpinEdit2{64, 32, 41, 22};
    static constexpr QRect SpinEdit3{120, 32, 57, 22};
    static constexpr QRect Edit1{8, 72, 97, 21};
    static constexpr QRect Button1{120, 72, 57, 25};
    static constexpr QRect Memo1{8, 112, 177, 97};
};
