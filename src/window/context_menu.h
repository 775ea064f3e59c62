#pragma once
// The right-click menus of the memos: their own entries, then the owner's.
#include <QContextMenuEvent>
#include <QMenu>
#include <functional>

namespace fc {

inline QMenu* withExtras(QMenu* menu, const std::function<void(QMenu*)>& extras) {
  if (extras) {
    menu->addSeparator();
    extras(menu);
  }
  return menu;
}

inline void popupMenu(QMenu* menu, const QContextMenuEvent* e) {
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}

}  // namespace fc
