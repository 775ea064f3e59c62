// The static texts, captions and hints of the table and read-back areas,
// with their Latin and Cyrillic letters, and where the areas lie.
#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

#include "common/form_fixture.h"
#include "common/letter_scripts.h"
#include "window/string_grid.h"

namespace fc::test {
namespace {

using TableTexts = FormFixture;

// Casts to each widget kind in turn, since a button, a label and an edit share no common text
// method; qobject_cast gives null on a mismatch. A widget of another kind yields an empty string,
// which would also equal an empty caption in the table below.
QString textOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}

TEST_F(TableTexts, CaptionsAndHints) {
  const struct {
    const char* control;
    const char* caption;
    // One character for each of the caption: C for Cyrillic, L for Latin, a dot for the rest. It
    // catches look-alike letters: stSad20 expects CCCCLC..., so its fifth letter is the Latin A,
    // not the Cyrillic one.
    const char* scripts;
    const char* hint;
  } rows[] = {
      {"sbSostAD", "Сост АД0", "CCCC.CC.", "0-нет трев,1-Ош,2-Кш,3-Сраб,10-НОd,20-НОs,40-Реле"},
      {"stSad20", "СостAД100", "CCCCLC...", ""},
      {"stTipAd0", "Тип АД", "CCC.CC", ""},
      {"stTipAd2", "Тип АД", "CCC.CC", ""},
      {"stNgr00", "Nгр.", "LCC.", ""},
      {"stNgr20", "Nгр.", "LCC.", ""},
      {"btWstsAD0", "w", "L", ""},
      {"btWstsAD20", "w", "L", ""},
      {"sbKolAD", "Кол.АД", "CCC.CC", ""},
      {"btWkolAD", "w", "L", ""},
      {"sbFindAD", "Поиск АД", "CCCCC.CC", ""},
      {"sbSostGr", "Сост.Гр.", "CCCC.CC.",
       "1-Трев,2-Пож,3-Вним,4-Пуск,5-Потл,6-ГотПП,7-ППо,8-ППр,9-ПуНеПр,10-Ппрош,10-НеиспБа,20-НеиспБ2,40-Апт,80-ГрВкл"},
      {"StaticText3", "Тип Гр", "CCC.CC", "1-Скр,2-Охр,3-ОхП,4-Пож, 5-Авто,6-ПТгаз,7-ПТпор,8-ПТвода,9-СкдШк"},
      {"stTwaitGrp", "Тзад.", "CCCC.", ""},
      {"btWstsGr", "w", "L", ""},
      {"sbKolGr", "Кол.Гр.", "CCC.CC.", ""},
      {"btWkolGr", "w", "L", ""},
      {"pnNgrp", "Грп.", "CCC.", ""},
      {"edNgr", "1", ".", ""},
      {"sbSetGr", "Пост", "CCCC", "Вкл Группы"},
      {"sbClrGr", "Снят", "CCCC", "Выкл Группы"},
      {"sbReSTSad", "S ад,гр", "L.CC.CC", "Чт сост AD"},
      {"edTipAD", "", "", "ТипАД"},
      {"edAlrAD", "", "", "ТревАД"},
      {"edNoAnswAD", "", "", "НетОтвАД"},
      {"edReleAD", "", "", "СостR"},
      {"meNgrAD", "  ", "..", "Nгр"},
      {"edAlrGR", "", "", "ТревГр"},
      {"edErrGR", "", "", "НеиспрГр(рез,осн)"},
      {"edOnGR", "", "", "ВклГр, Апт"},
      {"edTipGR", "", "", "ТипГр"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.control);
    QWidget* w = ctl(r.control);
    // The pointer is used right below, so a missing control has to end the test here.
    ASSERT_TRUE(w);
    QString t = textOf(w);
    // A masked edit is judged by its mask text: meNgrAD expects two blanks, one for each A of its
    // mask.
    if (auto* m = qobject_cast<MaskEdit*>(w)) t = m->maskText();
    EXPECT_EQ(t, QString::fromUtf8(r.caption));
    EXPECT_EQ(scripts(t), r.scripts);
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(r.hint));
  }
  // The scripts column of the table covers captions only, so these hints that mix alphabets are
  // checked apart.
  EXPECT_EQ(scripts(ctl("sbReSTSad")->toolTip()), "CC.CCCC.LL");
  EXPECT_EQ(scripts(ctl("meNgrAD")->toolTip()), "LCC");
  EXPECT_EQ(scripts(ctl("edReleAD")->toolTip()), "CCCCL");
}

TEST_F(TableTexts, ResultEditsAreReadOnlyAndCountsTakeFiveCharacters) {
  for (const char* e : {"edTipAD", "edAlrAD", "edNoAnswAD", "edReleAD", "meNgrAD", "edAlrGR", "edErrGR",
                        "edOnGR", "edTipGR", "edNgr"})
    EXPECT_TRUE(edit(e)->isReadOnly()) << e;
  EXPECT_EQ(edit("edKolAD")->maxLength(), 5);
  EXPECT_EQ(edit("edKolGr")->maxLength(), 5);
  EXPECT_EQ(qobject_cast<MaskEdit*>(edit("meNgrAD"))->editMask(), "!AA;1;_");
  // The test takes no step after the set-up, so these three buttons must start out disabled.
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"}) EXPECT_FALSE(ctl(b)->isEnabled()) << b;
}

TEST_F(TableTexts, MemoryMapNoteKeepsItsBlanks) {
  // Split at line breaks alone, so the runs of blanks that align the columns stay in the lines and
  // are compared too.
  const QStringList lines = ctl<QLabel>("stHlpMem")->text().split('\n');
  const QStringList want = {"StsAd  -ee- 100", "StsGr   010 140", "TipAd  030 160",
                            "NgrAd  070 1a0",  "TipGr   0b0 1e0", "TdeGr  0d0 460",
                            "React  100 280",  "TimeT  280 400",  QString::fromUtf8("Tмрш  2e0  ram")};
  EXPECT_EQ(lines, want);
  // Blanks and digits are dots, so the lone L is the hex letter e of 2e0. The T at the start is
  // Latin while the three letters after it are Cyrillic.
  EXPECT_EQ(scripts(lines[8]), "LCCC...L...LLL");
  EXPECT_EQ(ctl("stHlpMem")->geometry(), QRect(904, 559, 81, 119));
}

TEST_F(TableTexts, GridsAndAreasWhereTheWindowPutsThem) {
  const struct {
    const char* grid;
    int cols, rows, fixed;
  } grids[] = {{"sgAD0", 32, 4, 1}, {"sgAD20", 32, 3, 0}, {"sgGr", 32, 3, 0}};
  for (const auto& g : grids) {
    auto* sg = ctl<StringGrid>(g.grid);
    ASSERT_TRUE(sg);
    EXPECT_EQ(sg->colCount(), g.cols);
    EXPECT_EQ(sg->rowCount(), g.rows);
    EXPECT_EQ(sg->fixedRows(), g.fixed);
    EXPECT_EQ(sg->columnWidth(31), 17);
    EXPECT_EQ(sg->rowHeight(0), 16);
    EXPECT_TRUE(sg->editable());
    EXPECT_EQ(sg->filterKey(0, 1, 'a'), QChar('A'));
    EXPECT_FALSE(sg->filterKey(0, 1, 'g').has_value());
  }
  auto* a0 = ctl<StringGrid>("sgAD0");
  // The fixed row numbers the columns from 0 to 31, not from 1.
  for (int c = 0; c < 32; ++c) EXPECT_EQ(a0->cell(c, 0), QString::number(c));

  // geometry() is relative to a control's parent, so these rectangles are in the parent's
  // coordinates. contains() asks for the whole control to lie inside: tables spans x 8 to 660, so
  // a control reaching 661 fails.
  const QRect tables(8, 200, 653, 271), readBack(204, 128, 102, 58);
  for (const char* c : {"sbKolAD", "edKolAD", "btWkolAD", "sbFindAD", "sbSostAD", "sgAD0", "sgAD20",
                        "btWstsAD0", "btWstsAD20", "sbKolGr", "edKolGr", "btWkolGr", "pnNgrp", "edNgr",
                        "snNgrp", "sbSetGr", "sbClrGr", "sbSostGr", "sgGr", "btWstsGr"})
    EXPECT_TRUE(tables.contains(ctl(c)->geometry())) << c;
  for (const char* c : {"sbReSTSad", "edAlrAD", "edNoAnswAD", "edReleAD", "edTipAD", "meNgrAD", "edAlrGR",
                        "edOnGR", "edErrGR", "edTipGR"})
    EXPECT_TRUE(readBack.contains(ctl(c)->geometry())) << c;
}

}  // namespace
}  // namespace fc::test
