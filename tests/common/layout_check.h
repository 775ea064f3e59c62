#pragma once
// Checks that an area's controls sit inside the area, overlap no other
// control of the form and show their captions whole.
#include <QAbstractButton>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

namespace fc::test {

inline void expectPlaced(QWidget* form, const QRect& area, const std::vector<const char*>& names) {
  const auto others = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (const char* name : names) {
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(area.contains(w->geometry())) << name << " leaves its area";
    for (QWidget* o : others) {
      if (o == w || o->isHidden()) continue;  // the help memos are shown over everything
      EXPECT_FALSE(w->geometry().intersects(o->geometry()))
          << name << " overlaps " << o->objectName().toStdString();
    }
    QString caption;
    int room = w->width();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      caption = b->text();
      room -= 4;  // the button's frame
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      caption = l->text();
    }
    EXPECT_LE(w->fontMetrics().horizontalAdvance(caption), room) << name << " cuts its caption";
  }
}

}  // namespace fc::test
