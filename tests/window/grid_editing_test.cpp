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
