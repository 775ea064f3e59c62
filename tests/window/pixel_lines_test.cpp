// The filled lines and sunken box against QPainter and the frame drawing
// they stand in for, pixel for pixel.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <gtest/gtest.h>
#include <qdrawutil.h>

#include "window/colours.h"
#include "window/pixel_lines.h"

namespace fc::test {

namespace {

QImage canvas() {
  QImage img(64, 48, QImage::Format_ARGB32_Premultiplied);
  img.fill(clBtnFace);
  return img;
}

}  // namespace

TEST(PixelLines, FilledLineIsTheLineQPainterDraws) {
  const QColor colours[] = {QColor(160, 160, 160), QColor(0, 0, 0, 90)};
  const QPen pens[] = {QPen(colours[0]), QPen(colours[1], 1, Qt::SolidLine)};
  int compared = 0;
  for (const QPen& pen : pens) {
    for (int a = -2; a < 66; a += 3) {
      for (int b = -2; b < 66; b += 5) {
        for (int at : {0, 7, 47}) {
          for (bool across : {false, true}) {
            QImage drawn = canvas(), filled = canvas();
            {
              QPainter p(&drawn);
              p.translate(1, 2);  // as a child's painter is moved
              p.setPen(pen);
              if (across) p.drawLine(a, at, b, at); else p.drawLine(at, a, at, b);
            }
            {
              QPainter p(&filled);
              p.translate(1, 2);
              if (across) fillLine(p, a, at, b, at, pen.color()); else fillLine(p, at, a, at, b, pen.color());
            }
            ASSERT_TRUE(drawn == filled) << (across ? "row " : "column ") << at << " from " << a << " to " << b;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(PixelLines, FilledSunkenBoxIsTheFramesBox) {
  QWidget w;
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, clBtnFace);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Disabled}) {
    pal.setCurrentColorGroup(g);
    for (int width = 0; width <= 40; ++width) {
      for (int height = 0; height <= 30; ++height) {
        QImage drawn = canvas(), filled = canvas();
        const QRect r(3, 2, width, height);
        {
          QPainter p(&drawn);
          p.translate(1, 1);
          qDrawShadeRect(&p, r, pal, true, 1, 0);
        }
        {
          QPainter p(&filled);
          p.translate(1, 1);
          fillSunkenBox(p, r, pal);
        }
        ASSERT_TRUE(drawn == filled) << width << "x" << height << " group " << g;
      }
    }
  }
}

// Where a fill would not be the same (a scaled or antialiased painter) the
// helpers draw as QPainter does.
TEST(PixelLines, ScaledOrAntialiasedPaintersDrawAsQPainterDoes) {
  QWidget w;
  const QPalette pal = w.palette();
  for (int mode = 0; mode < 2; ++mode) {
    QImage drawn = canvas(), filled = canvas();
    auto setUp = [mode](QPainter& p) {
      if (mode == 0) p.scale(1.5, 1.5); else p.setRenderHint(QPainter::Antialiasing);
    };
    {
      QPainter p(&drawn);
      setUp(p);
      p.setPen(QPen(QColor(160, 160, 160), 1, Qt::SolidLine));
      p.drawLine(3, 5, 30, 5);
      p.drawLine(7, 2, 7, 20);
      qDrawShadeRect(&p, QRect(10, 8, 20, 15), pal, true, 1, 0);
    }
    {
      QPainter p(&filled);
      setUp(p);
      fillLine(p, 3, 5, 30, 5, QColor(160, 160, 160));
      fillLine(p, 7, 2, 7, 20, QColor(160, 160, 160));
      fillSunkenBox(p, QRect(10, 8, 20, 15), pal);
    }
    EXPECT_TRUE(drawn == filled) << (mode == 0 ? "scaled" : "antialiased");
  }
}

}  // namespace fc::test
