/*
 * Prints the geometry and text width of the form's direct children, one line per widget, and
 * checks nothing.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include "common/form_fixture.h"
namespace fc::test {
TEST_F(FormFixture, ProbeLayout) {
  for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    QString t;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) t = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text();
    // vis uses isHidden(), since isVisible() is false for any child of an unshown form; adv
    // measures the uncut text.
    printf("%-12s %4d %4d %4d %4d vis=%d adv=%d '%s'\n", qPrintable(w->objectName()), w->x(), w->y(), w->width(), w->height(), !w->isHidden(), w->fontMetrics().horizontalAdvance(t), qPrintable(t.left(20)));
  }
}
}
