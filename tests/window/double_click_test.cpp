// A double click is the left button's: the handlers behind it write to the
// controller (a device's new loop address, a parameter, the identity), and
// the middle button pastes on X11 while the right one is for menus.
#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

TEST(DoubleClick, OnlyTheLeftButtonsDoubleClickIsReported) {
  struct Control {
    const char* name;
    std::function<QWidget*(QWidget* window, int& reported)> make;
  };
  const Control controls[] = {
      {"edit", [](QWidget* w, int& n) {
         auto* e = new Edit(w);
         e->setGeometry(10, 10, 80, 20);
         QObject::connect(e, &Edit::doubleClicked, [&n] { ++n; });
         return static_cast<QWidget*>(e);
       }},
      {"mask edit", [](QWidget* w, int& n) {
         auto* e = new MaskEdit(w);
         e->setGeometry(10, 10, 80, 20);
         e->setEditMask("!AAAA;1;_");
         QObject::connect(e, &MaskEdit::doubleClicked, [&n] { ++n; });
         return static_cast<QWidget*>(e);
       }},
      {"memo", [](QWidget* w, int& n) {
         auto* m = new Memo(w);
         m->setGeometry(10, 10, 80, 40);
         QObject::connect(m, &Memo::doubleClicked, [&n] { ++n; });
         return m->viewport();
       }},
      {"grid", [](QWidget* w, int& n) {
         auto* g = new StringGrid(4, 1, 0, w);
         g->setGeometry(10, 10, 80, 20);
         g->setEditable(true);
         QObject::connect(g, &StringGrid::cellDoubleClicked2, [&n] { ++n; });
         return g->viewport();
       }},
  };
  for (const Control& c : controls) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      QWidget window;
      window.resize(200, 100);
      int reported = 0;
      QWidget* target = c.make(&window, reported);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      QTest::mouseDClick(target, b, Qt::NoModifier, QPoint(5, 5));
      EXPECT_EQ(reported, b == Qt::LeftButton ? 1 : 0) << c.name << " button " << b;
    }
  }
}

}  // namespace fc::test
