// Editing grid cells in place with the keys an engineer uses.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "window/key_filter.h"
#include "window/string_grid.h"

namespace fc::test {

namespace {

// The in-place editor that has the focus, if one is open.
QLineEdit* openEditor(StringGrid& g) {
  auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return ed && g.isAncestorOf(ed) && ed->isVisible() ? ed : nullptr;
}

}  // namespace

// A header row names the columns (device numbers, reaction numbers): F2, the
// key that opens the editor without typing, must not open it there either.
TEST(GridEditing, FixedRowsAreNotEditedEvenWithF2) {
  StringGrid g(3, 2, 1);
  g.setEditable(true);
  g.setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  g.resize(80, 40);
  for (int c = 0; c < 3; ++c) g.setCell(c, 0, QString::number(c));
  g.show();
  QApplication::setActiveWindow(&g);
  g.setFocus();

  g.setCurrentCell(0, 1);
  QTest::keyClick(&g, Qt::Key_F2);
  EXPECT_EQ(openEditor(g), nullptr) << "an editor opened on the header row";
  if (QLineEdit* ed = openEditor(g)) {
    QTest::keyClicks(ed, "55");
    QTest::keyClick(ed, Qt::Key_Return);
  }
  QTest::keyClicks(&g, "7");
  QCoreApplication::processEvents();  // an editor commits queued
  EXPECT_EQ(g.cell(1, 0), "1");

  // The cells below the header still open with F2 and with a typed digit.
  g.setFocus();
  g.setCurrentCell(1, 1);
  QTest::keyClick(&g, Qt::Key_F2);
  QLineEdit* ed = openEditor(g);
  ASSERT_NE(ed, nullptr);
  QTest::keyClicks(ed, "a");
  QTest::keyClick(ed, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(g.cell(1, 1), "A");
  g.setFocus();
  g.setCurrentCell(1, 2);
  QTest::keyClicks(&g, "b");
  ASSERT_NE(openEditor(g), nullptr);
  QTest::keyClick(openEditor(g), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(g.cell(2, 1), "B");
}

}  // namespace fc::test

namespace fc::test {

namespace {

// A grid in a window with an edit after it, shown and active: keys reach
// whatever has the focus, as an engineer's keys would.
struct GridWindow {
  QWidget window;
  StringGrid* grid;
  QLineEdit* after;
  int edits = 0;
  GridWindow(int cols, int rows, int fixed, QSize size) {
    grid = new StringGrid(cols, rows, fixed, &window);
    grid->setGeometry(QRect(QPoint(0, 0), size));
    after = new QLineEdit(&window);
    after->setGeometry(0, size.height() + 10, 60, 20);
    grid->setEditable(true);
    grid->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) grid->setCell(c, r, QString("%1%2").arg(c).arg(r));
    QObject::connect(grid, &StringGrid::cellEdited, [this] { ++edits; });
    window.resize(size.width() + 20, size.height() + 40);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    grid->setFocus();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  }
  QLineEdit* editor() { return openEditor(*grid); }
  QPoint current() const { return {grid->currentColumn(), grid->currentRow()}; }
};

}  // namespace

// The keys move the current cell as the table did: arrows stop at the edges,
// Tab and Shift+Tab wrap through every cell, Page keys go as far as the view.
TEST(GridKeys, TheKeysMoveTheCurrentCell) {
  struct Case { QPoint from; Qt::Key key; Qt::KeyboardModifiers mods; QPoint to; };
  const Case cases[] = {
      {{1, 1}, Qt::Key_Right, Qt::NoModifier, {2, 1}},    {{3, 1}, Qt::Key_Right, Qt::NoModifier, {3, 1}},
      {{1, 1}, Qt::Key_Up, Qt::NoModifier, {1, 0}},       {{1, 0}, Qt::Key_Up, Qt::NoModifier, {1, 0}},
      {{1, 1}, Qt::Key_Home, Qt::NoModifier, {0, 1}},     {{1, 1}, Qt::Key_End, Qt::ControlModifier, {3, 2}},
      {{2, 2}, Qt::Key_Home, Qt::ControlModifier, {0, 0}}, {{1, 1}, Qt::Key_PageDown, Qt::NoModifier, {1, 2}},
      {{1, 2}, Qt::Key_PageUp, Qt::NoModifier, {1, 0}},   {{3, 1}, Qt::Key_Tab, Qt::NoModifier, {0, 2}},
      {{3, 2}, Qt::Key_Tab, Qt::NoModifier, {0, 0}},      {{0, 0}, Qt::Key_Backtab, Qt::ShiftModifier, {3, 2}},
      {{0, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {3, 0}},
  };
  for (const Case& c : cases) {
    GridWindow w(4, 3, 1, {4 * 17 + 14, 3 * 17 + 10});
    w.grid->setCurrentCell(c.from.y(), c.from.x());
    w.key(c.key, c.mods);
    EXPECT_EQ(w.current(), c.to) << c.from.x() << "," << c.from.y() << " key " << c.key;
    EXPECT_EQ(QApplication::focusWidget(), w.grid) << "Tab must not leave the grid";
  }
}

// In the editor: Tab commits and opens the next cell, a key the editor does
// not use (Up) commits and moves, Escape drops the typing.
TEST(GridKeys, TheEditorCommitsAsItIsLeft) {
  GridWindow w(4, 3, 1, {4 * 17 + 14, 3 * 17 + 10});
  w.grid->setCurrentCell(1, 1);
  w.key(Qt::Key_A);
  ASSERT_NE(w.editor(), nullptr);
  EXPECT_EQ(w.editor()->text(), "A");
  w.key(Qt::Key_Tab);
  EXPECT_EQ(w.grid->cell(1, 1), "A");
  EXPECT_EQ(w.current(), QPoint(2, 1));
  ASSERT_NE(w.editor(), nullptr);
  EXPECT_EQ(w.editor()->selectedText(), "21") << "the next cell opens with its text selected";
  w.key(Qt::Key_5);
  w.key(Qt::Key_Up);
  EXPECT_EQ(w.grid->cell(2, 1), "5");
  EXPECT_EQ(w.current(), QPoint(2, 0));
  EXPECT_EQ(w.editor(), nullptr);
  EXPECT_EQ(w.edits, 2);

  w.key(Qt::Key_Down);
  w.key(Qt::Key_7);
  w.key(Qt::Key_Escape);
  EXPECT_EQ(w.editor(), nullptr);
  EXPECT_EQ(w.grid->cell(2, 1), "5");
  // Leaving for another control commits.
  w.key(Qt::Key_F2);
  ASSERT_NE(w.editor(), nullptr);
  w.key(Qt::Key_B);
  w.after->setFocus();
  EXPECT_EQ(w.grid->cell(2, 1), "B");
  EXPECT_EQ(w.edits, 3);
}

// A masked editor ("two hex digits") takes Return and Tab only when full.
TEST(GridKeys, AMaskedEditorCommitsOnlyWhenFull) {
  GridWindow w(16, 1, 0, {290, 19});
  w.grid->setEditorMask("!AA;1;_");
  w.grid->setCurrentCell(0, 1);
  w.key(Qt::Key_5);
  w.key(Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_NE(w.editor(), nullptr) << "half a byte was taken";
  w.key(Qt::Key_Tab);
  ASSERT_NE(w.editor(), nullptr);
  EXPECT_EQ(w.current(), QPoint(1, 0));
  w.key(Qt::Key_6);
  w.key(Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.editor(), nullptr);
  EXPECT_EQ(w.grid->cell(1, 0), "56");
}

// The view scrolls by whole cells: a cell cut by the edge comes fully into
// view, the keys' at once, a click's after the double-click time.
TEST(GridKeys, ACellCutByTheEdgeScrollsIntoView) {
  GridWindow w(32, 4, 1, {546, 66});  // 32 cells of 17 in 542, four rows of 16 in 62
  w.grid->setDefaultRowHeight(16);
  w.grid->setCurrentCell(1, 0);
  EXPECT_EQ(w.grid->columnAt(0), 0);
  w.key(Qt::Key_End);
  EXPECT_EQ(w.grid->columnAt(0), 1);
  EXPECT_LT(w.grid->cellRect(31, 1).right(), 542);
  EXPECT_EQ(w.grid->cellRect(0, 1).x(), -17) << "scrolled by the whole first cell";
  w.key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(w.grid->columnAt(0), 0);
  EXPECT_EQ(w.grid->rowAt(0), 0);

  const QPoint lastRow = w.grid->cellRect(5, 3).center();
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::NoModifier, lastRow);
  EXPECT_EQ(w.current(), QPoint(5, 3));
  EXPECT_EQ(w.grid->rowAt(0), 0) << "a double click must land on the cell it began on";
  QTest::qWait(QApplication::doubleClickInterval() + 300);
  EXPECT_EQ(w.grid->rowAt(0), 1);
}

}  // namespace fc::test
