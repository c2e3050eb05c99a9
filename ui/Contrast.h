// How well one colour reads on another: the WCAG 2 contrast ratio, which the
// info box (TMemo) holds its text to and the style (TFormStyle) its edges.
#pragma once

class QColor;

// The contrast ratio of two colours, in either order, from 1 (none, a colour
// on itself) to 21 (black on white). Alpha is ignored: a translucent colour
// is judged as drawn over its backdrop, which the caller works out.
double ContrastRatio(const QColor& a, const QColor& b);
