// Captions, hints, start texts and sizes of the identity and service controls,
// with the places where Latin and Cyrillic letters meet.
#include <QAbstractButton>
#include <QLabel>

#include "common/form_fixture.h"
#include "common/letter_scripts.h"
#include "window/string_grid.h"

namespace fc::test {
namespace {

// The script strings hold one sign for each character: L for Latin, C for Cyrillic and a dot for
// anything else, so "R,Ta" is "L.LL".
struct TextRow {
  const char* control;
  const char* text;  // caption of a button or label
  const char* textScripts;
  const char* hint;
  const char* hintScripts;
};

// Look-alike letters differ from row to row: "АVSid" starts with a Cyrillic А before Latin VSid,
// so retyping a caption on one keyboard layout can break its row.
const TextRow kTexts[] = {
    {"sbAVS", "АVSid", "CLLLL", "Адр,Верс,Кол24,idПрг", "CCC.CCCC.CCC...LLCCC"},
    {"sbFindK", "ПоискК", "CCCCCC", "", ""},
    {"sbSerr", "Внеш", "CCCC", "s21,d21, На,U,А,ok ошDS, ош24", "L...L....CC.L.C.LL.CCLL..CC.."},
    {"sbUakk", "Ua", "LL", "", ""},
    {"sbRopt", "Опц", "CCC", "Опции", "CCCCC"},
    {"btWopt", "w", "L", "", ""},
    {"Button2", "BootIn", "LLLLLL", "Вход Boot", "CCCC.LLLL"},
    {"Button3", "BootOu", "LLLLLL", "Выход Boot", "CCCCC.LLLL"},
    {"stR12", "R12", "L..", "", ""},
    {"stR36", "R36", "L..", "", ""},
    {"stR63tamp", "R,Ta", "L.LL", "R6543 - Трв Вкл Скр", "L.......CCC.CCC.CCC"},
    {"btOffA", "Вык", "CCC", "", ""},
    {"btSkr", "Скр", "CCC", "", ""},
    {"btAlarm", "Трв", "CCC", "", ""},
    {"btFire", "Пож", "CCC", "", ""},
};

// QToolTip-free text lookup: buttons and labels share no text accessor in QWidget, so each is
// tried in turn. Another kind of widget, or null, gives an empty string, which fails against the
// captions in the table.
QString textOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

}  // namespace

using ControllerTexts = FormFixture;

TEST_F(ControllerTexts, CaptionsAndHints) {
  for (const TextRow& r : kTexts) {
    SCOPED_TRACE(r.control);
    QWidget* w = ctl(r.control);
    // Stops before the lines below use the pointer.
    ASSERT_TRUE(w);
    EXPECT_EQ(textOf(w), QString::fromUtf8(r.text));
    // A Latin and a Cyrillic letter can look identical in a failure message; the script string
    // shows at which position the alphabets differ.
    EXPECT_EQ(scripts(textOf(w)), r.textScripts);
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(r.hint));
    EXPECT_EQ(scripts(w->toolTip()), r.hintScripts);
  }
  const char* const lineHints[4][2] = {{"edNaD1", "D1"}, {"edNaS1", "S1"}, {"edNaD2", "D2"}, {"edNaS2", "S2"}};
  for (const auto& h : lineHints) {
    EXPECT_EQ(edit(h[0])->toolTip(), h[1]);
    EXPECT_TRUE(edit(h[0])->isReadOnly()) << h[0];
  }
}

// The first two start texts differ by one trailing blank, which the comparison counts, so they
// can't be swapped or trimmed.
TEST_F(ControllerTexts, ServiceEditsStartTextsAndSizes) {
  const struct {
    const char* control;
    const char* text;
    int width;
  } rows[] = {{"edSext", " - - - -     - - - -", 89}, {"edSta_r", " - - - -     - - - - ", 81}, {"edUakk", "", 33}};
  for (const auto& r : rows) {
    EXPECT_EQ(edit(r.control)->text(), r.text) << r.control;
    EXPECT_EQ(edit(r.control)->width(), r.width) << r.control;
    EXPECT_TRUE(edit(r.control)->isReadOnly()) << r.control;
  }
  EXPECT_EQ(edit("edUakk")->maxLength(), 5);
}

TEST_F(ControllerTexts, IdentityGridCells) {
  auto* g = ctl<StringGrid>("sgDataAVSId");
  // The sizes are asserted before columns 0 to 3 and row 0 are asked for their widths and height.
  ASSERT_EQ(g->colCount(), 4);
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->fixedRows(), 0);
  const int widths[4] = {17, 17, 17, 31};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(g->columnWidth(c), widths[c]) << c;
  EXPECT_EQ(g->rowHeight(0), 17);
  EXPECT_TRUE(g->editable());
}

}  // namespace fc::test
