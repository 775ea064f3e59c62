#include "shared_palette_style.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstring>

#include "pixel_lines.h"

namespace fc {

namespace {
// A window has a few sets of colours (the face, the coloured state edits);
// past this many the palette is passed on as it comes.
constexpr size_t kMaxPalettes = 32;
// The width the bevel is drawn at before it is widened; its columns from
// kMiddle on the left and right are the corners, the rest is one column.
constexpr int kPieceWidth = 24;
constexpr int kMiddle = 12;

bool named(const QStyle* s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s->name().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

SharedPaletteStyle::SharedPaletteStyle(QStyle* base)
    : QProxyStyle(base),
      m_widens(named(baseStyle(), {"fusion"})),
      m_commonFrames(named(baseStyle(), {"fusion", "windows", "windowsvista"})) {}

QPalette SharedPaletteStyle::shared(const QPalette& p) const {
  for (const QPalette& s : m_palettes) {
    if (s == p) {
      QPalette r = s;
      r.setCurrentColorGroup(p.currentColorGroup());
      return r;
    }
  }
  if (m_palettes.size() < kMaxPalettes) m_palettes.push_back(p);
  return p;
}

void SharedPaletteStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                       const QWidget* w) const {
  if (pe == PE_PanelButtonCommand && opt) {
    if (auto b = qstyleoption_cast<const QStyleOptionButton*>(opt)) return drawSharedPanel(*b, p, w);
    // A tool button's panel comes as a plain option.
    if (opt->type == QStyleOption::SO_Default) return drawSharedPanel(*opt, p, w);
    if (auto t = qstyleoption_cast<const QStyleOptionToolButton*>(opt)) return drawSharedPanel(*t, p, w);
  }
  QProxyStyle::drawPrimitive(pe, opt, p, w);
}

// A copy of the option, of its own type, with the shared palette.
template <class Option>
void SharedPaletteStyle::drawSharedPanel(const Option& in, QPainter* p, const QWidget* w) const {
  Option o(in);
  o.palette = shared(in.palette);
  drawButtonPanel(o, p, w);
}

// The stock styles draw a QFrame's Box with qDrawShadeRect, a rectangle and
// four lines through the stroker, pixel by pixel; the grids have one each.
void SharedPaletteStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                                     const QWidget* w) const {
  if (ce == CE_ShapedFrame && m_commonFrames) {
    auto f = qstyleoption_cast<const QStyleOptionFrame*>(opt);
    if (f && f->frameShape == QFrame::Box && (f->state & State_Sunken) && f->lineWidth == 1 &&
        f->midLineWidth == 0) {
      fillSunkenBox(*p, f->rect, f->palette);
      return;
    }
  }
  QProxyStyle::drawControl(ce, opt, p, w);
}

// Fusion's button panel is a rounded rectangle with a top-down gradient:
// every column between the corners is the same, and the right corner is
// the left one's mirror moved by a whole number of pixels. So a wide panel
// is the panel drawn (and cached) at kPieceWidth with its middle column
// repeated, which is what Fusion would draw, at a fraction of the cost of
// drawing each width afresh. Where Fusion would not cache either (a scaled
// painter, a high-density screen) it draws as it does.
void SharedPaletteStyle::drawButtonPanel(QStyleOption& o, QPainter* p, const QWidget* w) const {
  const QRect target = o.rect;
  // Fusion sizes its cache images by the application's pixel ratio.
  if (!m_widens || target.width() <= kPieceWidth || target.height() <= 0 || !paintsWholePixels(*p) ||
      qApp->devicePixelRatio() != 1.0) {
    QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &o, p, w);
    return;
  }
  const int h = target.height();
  QImage piece(kPieceWidth, h, QImage::Format_ARGB32_Premultiplied);
  piece.fill(0);
  {
    QPainter pp(&piece);
    o.rect = QRect(0, 0, kPieceWidth, h);
    QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &o, &pp, w);
    o.rect = target;
  }
  const int width = target.width();
  QImage panel(width, h, QImage::Format_ARGB32_Premultiplied);
  const int right = kPieceWidth - kMiddle;  // columns of the right corner
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const quint32*>(piece.constScanLine(y));
    auto* dst = reinterpret_cast<quint32*>(panel.scanLine(y));
    std::memcpy(dst, src, kMiddle * sizeof(quint32));
    for (int x = kMiddle; x < width - right; ++x) dst[x] = src[kMiddle];
    std::memcpy(dst + width - right, src + kMiddle, right * sizeof(quint32));
  }
  p->drawPixmap(target.topLeft(), QPixmap::fromImage(std::move(panel)));
}

void installSharedPaletteStyle() {
  // The proxy owns its base, and setStyle deletes the style it replaces, so
  // the base is a new instance of the same style.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;
  QApplication::setStyle(new SharedPaletteStyle(base));
}

}  // namespace fc
