#pragma once
// The grid (or the cell editor open in it) that has the keyboard focus.
#include <QApplication>

#include "window/string_grid.h"

namespace fc::test {

inline StringGrid* gridWithFocus() {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* g = qobject_cast<StringGrid*>(w)) return g;
  return nullptr;
}

}  // namespace fc::test
