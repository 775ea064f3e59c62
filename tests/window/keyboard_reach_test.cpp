// Every control that takes the focus can be reached from the keyboard alone.
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "common/form_fixture.h"
#include "window/key_filter.h"
#include "common/grid_focus.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

namespace {

// Tab moves through a grid's cells; Ctrl+Tab (with Shift, backwards) leaves it.
QSet<QWidget*> walk(QWidget* window, bool forward, int* steps) {
  QSet<QWidget*> seen;
  QWidget* start = QApplication::focusWidget();
  for (*steps = 0; *steps < 400; ++*steps) {
    QWidget* w = QApplication::focusWidget();
    if (!w || !window->isAncestorOf(w)) break;
    seen.insert(gridWithFocus() ? gridWithFocus() : w);
    Qt::KeyboardModifiers mods = forward ? Qt::NoModifier : Qt::ShiftModifier;
    if (gridWithFocus()) mods |= Qt::ControlModifier;
    QTest::keyClick(w, forward ? Qt::Key_Tab : Qt::Key_Backtab, mods);
    if (QApplication::focusWidget() == start) break;
  }
  return seen;
}

}  // namespace

using KeyboardReach = FormFixture;

TEST_F(KeyboardReach, TabAndCtrlTabReachEveryControlThatTakesTheFocus) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QSet<QWidget*> focusable;
  // A combo box's edit hands its focus on to the box.
  for (QWidget* w : form->findChildren<QWidget*>())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) focusable.insert(w);
  ASSERT_GT(focusable.size(), 50);
  QWidget* first = QApplication::focusWidget();
  ASSERT_NE(first, nullptr);
  for (bool forward : {true, false}) {
    first->setFocus(Qt::TabFocusReason);
    int steps = 0;
    const QSet<QWidget*> seen = walk(form.get(), forward, &steps);
    EXPECT_EQ(QApplication::focusWidget(), first) << (forward ? "forward" : "backward") << ": the round did not end "
                                                  << "where it began, after " << steps << " keys";
    for (QWidget* w : focusable)
      EXPECT_TRUE(seen.contains(w)) << w->objectName().toStdString() << " is not reached "
                                    << (forward ? "forward" : "backward");
  }
}

// The help memos shown over the window: the editable one, the parameter
// table, does not keep Tab (it went into the text), so the round goes on.
TEST_F(KeyboardReach, TheShownHelpMemosLetTabGoOn) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* params = ctl<Memo>("Memo2");
  const QStringList text = params->lines();
  for (const char* name : {"stSobReac", "stParam"}) QTest::mouseClick(ctl(name), Qt::LeftButton);
  ASSERT_TRUE(params->isVisible());
  ASSERT_TRUE(ctl("Memo1")->isVisible());
  params->setFocus(Qt::TabFocusReason);
  int steps = 0;
  const QSet<QWidget*> seen = walk(form.get(), true, &steps);
  EXPECT_EQ(QApplication::focusWidget(), params) << "the round did not end where it began, after " << steps << " keys";
  EXPECT_TRUE(seen.contains(ctl("Memo1")));
  EXPECT_GT(seen.size(), 50);
  EXPECT_EQ(params->lines(), text);
}

namespace {

// A grid between two edits, in a window that is shown and active.
struct GridBetween {
  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  StringGrid* grid = new StringGrid(4, 2, 0, &window);
  QLineEdit* after = new QLineEdit(&window);
  QLineEdit* last = new QLineEdit(&window);
  explicit GridBetween(const QString& mask) {
    before->setGeometry(0, 0, 60, 20);
    grid->setGeometry(0, 30, 4 * 17 + 14, 2 * 17 + 10);
    after->setGeometry(0, 90, 60, 20);
    last->setGeometry(0, 120, 60, 20);
    grid->setEditable(true);
    grid->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
    if (!mask.isEmpty()) grid->setEditorMask(mask);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) grid->setCell(c, r, QString("%1%2").arg(c).arg(r));
    window.resize(100, 150);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(1, 2);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  }
  bool editing() const {
    QWidget* f = QApplication::focusWidget();
    return f && f != grid && grid->isAncestorOf(f);
  }
};

}  // namespace

// From the cells or from an open editor, Ctrl+Tab goes on to the next control
// and Ctrl+Shift+Tab back to the one before; what was typed stays in the cell.
TEST(GridLeaving, CtrlTabLeavesTheGridAndKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    QString mask;
    QString typed;  // opens the editor first when not empty
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool forward;
    QString cell;   // cell (2, 1) afterwards
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const Case cases[] = {
      {"cells, Ctrl+Tab", "", "", Qt::Key_Tab, ctrl, true, "21"},
      {"cells, Ctrl+Shift+Tab", "", "", Qt::Key_Backtab, ctrlShift, false, "21"},
      {"cells, Ctrl+Shift+Tab as Tab", "", "", Qt::Key_Tab, ctrlShift, false, "21"},
      {"editor, Ctrl+Tab", "", "7", Qt::Key_Tab, ctrl, true, "7"},
      {"editor, Ctrl+Shift+Tab", "", "7", Qt::Key_Backtab, ctrlShift, false, "7"},
      {"masked editor full", "!AA;1;_", "AB", Qt::Key_Tab, ctrl, true, "AB"},
      {"masked editor, half a byte", "!AA;1;_", "A", Qt::Key_Backtab, ctrlShift, false, "A"},
  };
  for (const Case& c : cases) {
    GridBetween w(c.mask);
    for (QChar ch : c.typed) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    ASSERT_EQ(w.editing(), !c.typed.isEmpty()) << c.what;
    w.key(c.key, c.mods);
    EXPECT_EQ(QApplication::focusWidget(), c.forward ? w.after : w.before) << c.what;
    EXPECT_FALSE(w.editing()) << c.what;
    EXPECT_EQ(w.grid->cell(2, 1).trimmed(), c.cell) << c.what;
    EXPECT_EQ(w.after->text(), "") << c.what << ": a key went on into the next control";
    EXPECT_EQ(w.before->text(), "") << c.what;
  }
}

}  // namespace fc::test
