#include "shared_palette_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace fc {

namespace {
// A window has a few sets of colours (the face, the coloured state edits);
// past this many the palette is passed on as it comes.
constexpr size_t kMaxPalettes = 32;
}  // namespace

SharedPaletteStyle::SharedPaletteStyle(QStyle* base) : QProxyStyle(base) {}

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
    if (auto b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
      QStyleOptionButton o(*b);
      o.palette = shared(b->palette);
      QProxyStyle::drawPrimitive(pe, &o, p, w);
      return;
    }
    // A tool button's panel comes as a plain option.
    if (opt->type == QStyleOption::SO_Default) {
      QStyleOption o(*opt);
      o.palette = shared(opt->palette);
      QProxyStyle::drawPrimitive(pe, &o, p, w);
      return;
    }
    if (auto t = qstyleoption_cast<const QStyleOptionToolButton*>(opt)) {
      QStyleOptionToolButton o(*t);
      o.palette = shared(t->palette);
      QProxyStyle::drawPrimitive(pe, &o, p, w);
      return;
    }
  }
  QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void installSharedPaletteStyle() {
  // The proxy owns its base, and setStyle deletes the style it replaces, so
  // the base is a new instance of the same style.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;
  QApplication::setStyle(new SharedPaletteStyle(base));
}

}  // namespace fc
