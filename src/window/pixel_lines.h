#pragma once
// Axis-aligned one-pixel lines filled as rectangles. QPainter draws a line
// pixel by pixel through its stroker; a fill takes whole spans at a time.
// With no antialiasing and no transform beyond a translation the pixels are
// the same; otherwise these draw as QPainter and the frame do.
#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace fc {

// Whether one unit of the painter is one pixel of its device: no transform
// beyond a translation, no high-density scaling.
bool paintsWholePixels(const QPainter& p);

// The line from (x1, y1) to (x2, y2), both ends included, as drawLine draws
// it; one of the two coordinates must be the same at both ends.
void fillLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c);

// A sunken box one pixel wide, as a QFrame of shape Box and shadow Sunken
// with line width 1 and mid-line width 0 draws it (dark outside, light
// inside, and the light bottom and right edges).
void fillSunkenBox(QPainter& p, const QRect& r, const QPalette& pal);

}  // namespace fc
