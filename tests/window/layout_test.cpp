// The whole window as the engineer sees it at start: every control inside
// the client area, none over another, every caption whole.
#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>

#include "common/form_fixture.h"

namespace fc::test {

namespace {

// The controls laid directly on the form and shown at start.
std::vector<QWidget*> shownControls(Form1& form) {
  std::vector<QWidget*> out;
  for (QObject* o : form.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isHidden() && !w->isWindow()) out.push_back(w);
  }
  return out;
}

}  // namespace

using WindowLayout = FormFixture;

TEST_F(WindowLayout, ControlsStayInsideTheClientArea) {
  const QRect client(0, 0, 1005, 685);
  for (QWidget* w : shownControls(*form))
    EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(WindowLayout, NoControlCoversAnother) {
  const auto controls = shownControls(*form);
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << controls[i]->objectName().toStdString() << " and "
          << controls[j]->objectName().toStdString();
}

TEST_F(WindowLayout, CaptionsFitTheirControls) {
  for (QWidget* w : shownControls(*form)) {
    QString text;
    int room = w->width();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
      room -= 4;  // the button's own frame
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->wordWrap() || l->text().contains('\n')) continue;
      text = l->text();
    } else {
      continue;
    }
    EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room)
        << w->objectName().toStdString() << " \"" << text.toStdString() << "\"";
  }
}

// The layout was measured in one sans: Liberation Sans on Linux, Arial (the
// same advance widths) on Windows. Any other family that the system falls
// back to is wider or narrower, and captions would be cut or shifted.
TEST_F(WindowLayout, TextsAreInTheMetricCompatibleSans) {
  const QFontInfo info(form->font());
  EXPECT_TRUE(info.family() == "Liberation Sans" || info.family() == "Arial")
      << info.family().toStdString();
  EXPECT_EQ(info.pixelSize(), 11);
}

}  // namespace fc::test
