#include "make.h"

namespace fc {

SpeedButton* makeSpeedButton(QWidget* parent, const char* name, const char* caption,
                             const char* hint, int x, int y, int w, int h) {
  auto* b = makeControl<SpeedButton>(parent, name, x, y, w, h);
  b->setText(QString::fromUtf8(caption));
  if (hint && *hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        int x, int y, int w, int h) {
  auto* b = makeControl<QPushButton>(parent, name, x, y, w, h);
  b->setText(QString::fromUtf8(caption));
  if (hint && *hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

MaskEdit* makeMaskEdit(QWidget* parent, const char* name, const char* mask, const char* text,
                       bool hexFilter, int x, int y, int w, int h) {
  auto* e = makeControl<MaskEdit>(parent, name, x, y, w, h);
  if (hexFilter) installCharFilter(e, hexKeyFilter);
  if (mask && *mask) e->setEditMask(QString::fromLatin1(mask));
  e->setMaskText(QString::fromUtf8(text));
  return e;
}

Edit* makeEdit(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
  auto* e = makeControl<Edit>(parent, name, x, y, w, h);
  e->setText(QString::fromUtf8(text));
  return e;
}

}  // namespace fc
