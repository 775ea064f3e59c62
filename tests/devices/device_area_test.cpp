// The controls of the address-device and parameter areas: texts and places.
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>

#include "devices/device_fixture.h"
#include "common/letter_scripts.h"

namespace fc::test {
namespace {

using DeviceArea = FormFixture;

TEST_F(DeviceArea, CaptionsAndHintsMixLatinAndCyrillicWhereTheyShould) {
  // The script columns catch letters that look alike: "R+д" must be a Latin R, a sign and a
  // Cyrillic д, written "L.C", while "Св" must be Cyrillic throughout.
  const struct {
    const char* control;
    const char* caption;
    const char* captionScripts;
    const char* hint;
    const char* hintScripts;
  } rows[] = {
      {"sbSDRad", "Sost", "LLLL", "Автоматика", "CCCCCCCCCC"},
      {"sbSTSad", "Stat", "LLLL", "ОПС nz---raa", "CCC.LL...LLL"},
      {"sbONRad", "R+", "L.", "Вкл реле", "CCC.CCCC"},
      {"sbOFRad", "R-", "L.", "Выкл реле", "CCCC.CCCC"},
      {"sbSIad", "Пи+", "CC.", "Пост с инд", "CCCC.C.CCC"},
      {"sbCIad", "Си-", "CC.", "Снят с инд", "CCCC.C.CCC"},
      {"sbMYTad", "Св", "CC", "Вкл Свой", "CCC.CCCC"},
      {"sbOTTad", "Чуж", "CCC", "Вкл Чужой", "CCC.CCCCC"},
      {"sbSAad", "П+", "C.", "Пост без инд", "CCCC.CCC.CCC"},
      {"sbCAad", "С--", "C..", "Снят без инд", "CCCC.CCC.CCC"},
      {"sbMODad", "Реж", "CCC", "Чт реж: 01-охр", "CC.CCC.....CCC"},
      {"spWaitSAad", "Ож+", "CC.", "Вкл ОжПост", "CCC.CCCCCC"},
      {"sbLngAd", "Длг", "CCC", "Открыть Долго", "CCCCCCC.CCCCC"},
      {"spDoorNCad", "Двр", "CCC", "Дверь не закр", "CCCCC.CC.CCCC"},
      {"sbOnR2ad", "R2+", "L..", "Вкл реле2", "CCC.CCCC."},
      {"sbOfR2ad", "R2-", "L..", "Выкл реле2", "CCCC.CCCC."},
      {"sbOnRlng", "R+д", "L.C", "Вкл реле долго", "CCC.CCCC.CCCCC"},
      {"OfRlng", "R-д", "L.C", "Выкл реле долго", "CCCC.CCCC.CCCCC"},
      {"sbPSTad", "Пасп", "CCCC", "", ""},
      {"sbRP0ad", "p0", "L.", "", ""},
      {"sbRP6ad", "p6", "L.", "", ""},
  };
  // SCOPED_TRACE names the control in each failure, since the checks in the loop read the same for
  // every row.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.control);
    auto* b = ctl<QToolButton>(r.control);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(scripts(b->text()), r.captionScripts);
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(r.hint));
    EXPECT_EQ(scripts(b->toolTip()), r.hintScripts);
  }
  const struct {
    const char* control;
    const char* text;
    const char* textScripts;
  } labels[] = {{"stNad", "АД", "CC"}, {"stAnswAd", "Отв", "CCC"}, {"stNewAad", "НовА", "CCCC"},
                {"StaticText5", "Ntm", "LLL"}};
  for (const auto& l : labels) {
    auto* t = ctl<QLabel>(l.control);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(scripts(t->text()), l.textScripts) << l.control;
  }
}

TEST_F(DeviceArea, EditsStartAsTheEngineerExpects) {
  EXPECT_EQ(edit("edAdrAd")->text(), "0");
  EXPECT_EQ(edit("edWadrAd")->text(), "31");
  EXPECT_EQ(edit("edNtmAD")->text(), "");
  EXPECT_TRUE(edit("edPaspAD")->isReadOnly());
  // maskText gives the empty places as blanks, so an untouched two-place edit reads as two blanks
  // and a four-place one as four, not as an empty string.
  const struct {
    const char* name;
    const char* mask;
    const char* start;
    bool readOnly;
  } masks[] = {{"meSTSad", "!AA;1;_", "  ", false}, {"meSDRad", "!AA;1;_", "  ", true},
               {"meCMD2ad", "!AA;1;_", "  ", true},  {"meP0ad", "!AAAA;1;_", "    ", false},
               {"meP6ad", "!AAAA;1;_", "    ", false}};
  for (const auto& m : masks) {
    auto* e = ctl<MaskEdit>(m.name);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->editMask(), m.mask) << m.name;
    EXPECT_EQ(e->maskText(), m.start) << m.name;
    EXPECT_EQ(e->isReadOnly(), m.readOnly) << m.name;
  }
  // Only hex digits get into the byte and parameter edits, as capitals.
  auto* e = ctl<MaskEdit>("meSTSad");
  // The cursor is put on the first place because typed keys go in at the cursor. Of "xg1f", x and
  // g are refused and f is raised to a capital, which leaves "1F".
  e->setFocus();
  e->setCursorPosition(0);
  QTest::keyClicks(e, "xg1f");
  EXPECT_EQ(e->maskText(), "1F");
}

// The bounds are inclusive on both sides and concern the corner only; a control may reach past its
// box with its width or height.
struct Box {
  int x0, x1, y0, y1;  // where a control's top-left corner may lie
};

TEST_F(DeviceArea, ControlsStayInTheirAreasOverlapNothingAndShowTheirTexts) {
  // The params box lies within the device box, so the boxes alone can't keep the two groups apart;
  // the pairwise check at the end does that.
  const Box device{16, 440, 56, 115};
  const Box params{74, 281, 56, 115};
  const Box cycle{312, 433, 128, 170};
  // An edit is measured by its widest text and not by its contents, so its row must give one. A
  // text starting with D is a count of hex digits: "DDDD" asks for room for any four.
  const struct {
    const char* name;
    Box box;
    const char* widest;  // the longest text it must show; nullptr: its own
  } controls[] = {
      {"stNad", device, nullptr},    {"edAdrAd", device, "131"},  {"snAdrAD", device, nullptr},
      {"sbSTSad", device, nullptr},  {"meSTSad", device, "DD"},   {"sbSDRad", device, nullptr},
      {"meSDRad", device, "DD"},     {"sbONRad", device, nullptr}, {"sbOFRad", device, nullptr},
      {"sbSIad", device, nullptr},   {"sbCIad", device, nullptr},  {"sbMYTad", device, nullptr},
      {"sbOTTad", device, nullptr},  {"sbSAad", device, nullptr},  {"sbCAad", device, nullptr},
      {"sbMODad", device, nullptr},  {"spWaitSAad", device, nullptr}, {"sbLngAd", device, nullptr},
      {"spDoorNCad", device, nullptr}, {"sbOnR2ad", device, nullptr}, {"sbOfR2ad", device, nullptr},
      {"sbOnRlng", device, nullptr}, {"OfRlng", device, nullptr},  {"edWadrAd", device, "131"},
      {"stNewAad", device, nullptr}, {"meCMD2ad", device, "DD"},  {"stAnswAd", device, nullptr},
      {"sbPSTad", params, nullptr},  {"edPaspAD", params, "Epr6"}, {"sbRP0ad", params, nullptr},
      {"sbRP1ad", params, nullptr},  {"sbRP2ad", params, nullptr}, {"sbRP3ad", params, nullptr},
      {"sbRP4ad", params, nullptr},  {"sbRP5ad", params, nullptr}, {"sbRP6ad", params, nullptr},
      {"meP0ad", params, "DDDD"},    {"meP1ad", params, "DDDD"},  {"meP2ad", params, "DDDD"},
      {"meP3ad", params, "DDDD"},    {"meP4ad", params, "DDDD"},  {"meP5ad", params, "DDDD"},
      {"meP6ad", params, "DDDD"},    {"StaticText5", cycle, nullptr}, {"edNtmAD", cycle, "DDDDDDDD"},
  };
  QList<QWidget*> mine;
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = ctl<QWidget>(c.name);
    ASSERT_TRUE(w);
    // geometry() is relative to the parent. Only when that is the form itself can the corner be
    // compared with the boxes, and the rectangle with those of the form's other children.
    ASSERT_EQ(w->parentWidget(), form.get());
    mine << w;
    const QRect g = w->geometry();
    EXPECT_TRUE(g.x() >= c.box.x0 && g.x() <= c.box.x1 && g.y() >= c.box.y0 && g.y() <= c.box.y1)
        << g.x() << "," << g.y();
    const QFontMetrics fm(w->font());
    int room = g.width();
    QString shown;
    if (qobject_cast<QLineEdit*>(w)) {
      // The frame takes its width on both sides, and four pixels more are held back for the space
      // between frame and text.
      room -= 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
      shown = c.widest;
      // Digits and A-F are not all of one width.
      if (shown.startsWith('D')) {
        // Takes the widest of the sixteen digits in this control's font and multiplies it by the
        // number of places. If the widest were 8 pixels, "DD" would need 16.
        int widest = 0;
        for (QChar ch : QString("0123456789ABCDEF")) widest = std::max(widest, fm.horizontalAdvance(ch));
        EXPECT_LE(widest * shown.size(), room);
        // The general check below would measure the letter D itself, which need not be the widest
        // digit.
        continue;
      }
    } else if (auto* b = qobject_cast<QToolButton*>(w)) {
      room -= 4;
      shown = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      shown = l->text();
      // Labels are checked for height as well, with one pixel of tolerance.
      EXPECT_LE(fm.height(), g.height() + 1);
    }
    // The spinner is no edit, button or label, so its shown text stays empty and it passes here;
    // its place and overlap are still checked.
    EXPECT_LE(fm.horizontalAdvance(shown), room) << shown.toStdString();
  }
  // Nothing else on the form sits on our controls, nor they on each other.
  // The help memos are shown over everything on purpose.
  for (QWidget* a : mine)
    for (QWidget* b : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Only direct children are compared, since widgets nested deeper, such as the spinner's two
      // halves, have coordinates of their own parent. Rectangles that merely touch don't
      // intersect. Hidden children are compared too, so a control can't share its place with one
      // that appears later.
      if (a == b || b->objectName() == "Memo1" || b->objectName() == "Memo2") continue;
      EXPECT_FALSE(a->geometry().intersects(b->geometry()))
          << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
    }
}

}  // namespace
}  // namespace fc::test
