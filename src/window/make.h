#pragma once
// Creating a control on the form: object name, position and size in one call.
#include <QString>
#include <QWidget>

#include "widgets.h"

namespace fc {

template <class W, class... Args>
W* makeControl(QWidget* parent, const char* name, int x, int y, int w, int h, Args&&... args) {
  auto* c = new W(std::forward<Args>(args)..., parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(x, y, w, h);
  return c;
}

// A speed button with its caption and hint.
SpeedButton* makeSpeedButton(QWidget* parent, const char* name, const char* caption,
                             const char* hint, int x, int y, int w, int h = 21);
// A push button with its caption and hint.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        int x, int y, int w, int h = 21);
// A mask edit with its mask, start text and (optionally) the hex key filter.
MaskEdit* makeMaskEdit(QWidget* parent, const char* name, const char* mask, const char* text,
                       bool hexFilter, int x, int y, int w, int h = 21);
// A plain edit with its start text.
Edit* makeEdit(QWidget* parent, const char* name, const char* text, int x, int y, int w,
               int h = 21);

}  // namespace fc
