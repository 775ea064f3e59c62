#include "pixel_lines.h"

#include <QPainter>
#include <QPen>
#include <qdrawutil.h>

#include <algorithm>

namespace fc {

bool paintsWholePixels(const QPainter& p) {
  const int txType = int(p.deviceTransform().type()) | int(p.worldTransform().type());
  return txType <= QTransform::TxTranslate && (!p.device() || p.device()->devicePixelRatio() == 1.0);
}

namespace {
// A fill and the stroker agree where a pixel is a pixel and nothing is
// antialiased.
bool plain(const QPainter& p) { return paintsWholePixels(p) && !p.testRenderHint(QPainter::Antialiasing); }
}  // namespace

void fillLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  if (!plain(p)) {
    const QPen old = p.pen();
    p.setPen(QPen(c, 1, Qt::SolidLine));
    p.drawLine(x1, y1, x2, y2);
    p.setPen(old);
    return;
  }
  p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
}

void fillSunkenBox(QPainter& p, const QRect& r, const QPalette& pal) {
  const int w = r.width(), h = r.height();
  // Too small for its parts to stay apart, or not plain pixels: drawn as the
  // frame draws it.
  if (w < 4 || h < 4 || !plain(p)) {
    qDrawShadeRect(&p, r, pal, true, 1, 0);
    return;
  }
  const int x1 = r.x(), y1 = r.y(), x2 = x1 + w - 1, y2 = y1 + h - 1;
  const QColor dark = pal.dark().color(), light = pal.light().color();
  // The outline of the rectangle w-1 by h-1 at the top left.
  fillLine(p, x1, y1, x2 - 1, y1, dark);
  fillLine(p, x1, y2 - 1, x2 - 1, y2 - 1, dark);
  fillLine(p, x1, y1, x1, y2 - 1, dark);
  fillLine(p, x2 - 1, y1, x2 - 1, y2 - 1, dark);
  fillLine(p, x1 + 1, y1 + 1, x2 - 2, y1 + 1, light);
  fillLine(p, x1 + 1, y1 + 2, x1 + 1, y2 - 2, light);
  fillLine(p, x1, y2, x2, y2, light);
  fillLine(p, x2, y1, x2, y2 - 1, light);
}

}  // namespace fc
