#include "colours.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace fc {

QString colorName(const QColor& c) {
  struct Named { const QColor* c; const char* name; };
  static const Named names[] = {{&clRed, "clRed"},       {&clLime, "clLime"},
                                {&clYellow, "clYellow"}, {&clAqua, "clAqua"},
                                {&clSilver, "clSilver"}, {&clWindow, "clWindow"},
                                {&clBtnFace, "clBtnFace"}};
  for (const auto& n : names)
    if (n.c->rgb() == c.rgb()) return QString::fromLatin1(n.name);
  return c.name(QColor::HexRgb).toUpper();
}

void setColor(QWidget* w, const QColor& c) {
  w->setProperty("fcColor", c);
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QColor colorOf(const QWidget* w) {
  QVariant v = w->property("fcColor");
  if (v.isValid()) return v.value<QColor>();
  return clWindow;
}

}  // namespace fc
