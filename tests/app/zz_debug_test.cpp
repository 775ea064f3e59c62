/*
 * Types an A and a Tab into an editable grid on a shown form and prints the window, focus and cell
 * values along the way; it makes no checks, so its output has to be read.
 */
#include <QApplication>
#include <gtest/gtest.h>
#include "app/script_input.h"
#include "window/form/form.h"
#include "window/string_grid.h"
#include "window/key_filter.h"
#include <QTest>
namespace fc {
TEST(ZZDebug, Grid) {
  Form1 form;
  auto* grid = new StringGrid(3, 3, 1, &form);
  grid->setEditable(true);
  grid->setEditorMask("!AA;1;_");
  grid->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  form.show(); form.activateWindow();
  bool ex = QTest::qWaitForWindowExposed(&form, 2000);
  bool act = QTest::qWaitForWindowActive(&form, 2000);
  printf("exposed %d active %d activeWindow %p form %p\n", ex, act, (void*)QApplication::activeWindow(), (void*)&form);
  grid->setCurrentCell(1, 0);
  grid->setFocus(Qt::TabFocusReason);
  printf("focus %p grid %p\n", (void*)QApplication::focusWidget(), (void*)grid);
  sendKey(grid, Qt::Key_A, Qt::NoModifier, "a");
  QWidget* f = QApplication::focusWidget();
  printf("focus after %p %s\n", (void*)f, f ? f->metaObject()->className() : "-");
  // Typing may have moved the focus to a cell editor, so Tab goes to whichever widget holds it
  // now, or to the grid if none does.
  sendKey(f ? f : grid, Qt::Key_Tab, Qt::NoModifier, "\t");
  printf("cell %s\n", qPrintable(grid->cell(0,1)));
}
}
