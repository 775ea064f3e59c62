// The window on a screen smaller than the window: a laptop at 1366 x 768
// with its desktop scaled by 125 % or more.
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/form_frame.h"
#include "app/form.h"
#include "common/grid_focus.h"
#include "window/string_grid.h"

namespace fc::test {

// What fits is shown as it always was; what does not is shown in a window
// that fits, which scrolls to the control the keys go to.
TEST(SmallScreen, EveryControlTheKeysReachIsScrolledIntoView) {
  struct Case {
    const char* what;
    QRect available;
    bool scrolled;
  };
  const Case cases[] = {
      {"1280 x 1024", {0, 0, 1280, 1024}, false},
      {"1366 x 768, a panel below", {0, 0, 1366, 728}, false},
      {"1366 x 768 at 125 %", {0, 0, 1092, 590}, true},
      {"1366 x 768 at 150 %", {0, 0, 910, 492}, true},
      {"1366 x 768 at 200 %", {0, 0, 683, 364}, true},
  };
  for (const Case& c : cases) {
    auto form = std::make_unique<Form1>();
    FormFrame frame(*form, c.available);
    QWidget* window = form->window();
    EXPECT_EQ(window != form.get(), c.scrolled) << c.what;
    EXPECT_EQ(form->size(), QSize(1005, 685)) << c.what << ": the window's own layout is kept";
    // Inside the screen with the window manager's frame (a title bar, thin borders).
    const QRect outer(window->pos(), window->size() + QSize(8, 32));
    EXPECT_TRUE(c.available.contains(outer)) << c.what;
    if (!c.scrolled) continue;
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.what;
    auto* area = qobject_cast<QScrollArea*>(window);
    ASSERT_NE(area, nullptr) << c.what;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr) << c.what;
    int seen = 0;
    for (int i = 0; i < 400; ++i) {
      QWidget* w = gridWithFocus() ? gridWithFocus() : QApplication::focusWidget();
      ASSERT_TRUE(form->isAncestorOf(w)) << c.what;
      // Where the keys go: an edit's cursor, the top left of anything else.
      QRect target(QPoint(0, 0), QSize(std::min(w->width(), 40), std::min(w->height(), 16)));
      if (qobject_cast<QLineEdit*>(w)) target = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      const QRect inView(w->mapTo(area->viewport(), target.topLeft()), target.size());
      EXPECT_TRUE(area->viewport()->rect().contains(inView))
          << c.what << ": " << w->objectName().toStdString() << " is out of view";
      ++seen;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      gridWithFocus() ? Qt::ControlModifier : Qt::NoModifier);
      if (QApplication::focusWidget() == first) break;
    }
    EXPECT_GT(seen, 50) << c.what;
    // The bottom right corner (the outputs, the memory map note) can be scrolled to.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QPoint corner = form->mapTo(area->viewport(), QPoint(form->width() - 1, form->height() - 1));
    EXPECT_TRUE(area->viewport()->rect().contains(corner)) << c.what;
  }
}

// Alt+X from any control, and the window's close button, still leave.
TEST(SmallScreen, TheScrolledWindowLeavesByAltXAndByItsCloseButton) {
  auto form = std::make_unique<Form1>();
  {
    FormFrame frame(*form, {0, 0, 910, 492});
    ASSERT_NE(form->window(), form.get());
    QApplication::setActiveWindow(form->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
    QSignalSpy exits(form.get(), &Form1::exitRequested);
    QWidget* edit = form->findChild<QWidget*>("edKolTm");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(exits.size(), 1) << "Alt+X";
    form->window()->close();
    EXPECT_EQ(exits.size(), 2) << "the close button";
  }
  EXPECT_TRUE(form->isWindow()) << "the frame gives the window back when it goes";
}

}  // namespace fc::test
