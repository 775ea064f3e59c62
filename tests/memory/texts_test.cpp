// Captions and notes of the memory rows, their grids' cells, and which
// count edits take any letter.
#include <QAbstractButton>
#include <QLabel>

#include "common/form_fixture.h"
#include "memory/memory_rows.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

using MemoryTexts = FormFixture;

// Texts are compared exactly, so the runs of spaces in stHlpByte that set the sixteen column
// digits apart count too.
TEST_F(MemoryTexts, CaptionsAndNotes) {
  const char* const buttons[][2] = {{"sbR24a", "R 24"}, {"sbRds", "R Ds"}, {"sbREE", "R Ee"},
                                    {"sbRRG", "R Rg"},  {"btW24a", "w"},   {"btWds", "w"},
                                    {"btWEE", "w"},     {"btWreg", "w"}};
  for (const auto& b : buttons) EXPECT_EQ(ctl<QAbstractButton>(b[0])->text(), b[1]) << b[0];
  const char* const labels[][2] = {
      {"stKolByte", "n"},
      {"stAddrMem", "addr"},
      {"stHlpByte", "  0    1    2    3    4    5    6    7    8    9    a    b    c    d    e    f"},
      {"Label2", "8*24c1024=0F FF FF"},
      {"Label3", "Tabl-8, Beg-0b, End-0e"},
      {"Label4", "EndTm-04, Ntm-20"}};
  for (const auto& l : labels) EXPECT_EQ(ctl<QLabel>(l[0])->text(), l[1]) << l[0];
}

TEST_F(MemoryTexts, GridsAreOneRowOfSixteenCells) {
  // The names come from the row table, which ties its gridName entries to the grids on the form.
  for (const auto& r : memoryRows()) {
    auto* g = ctl<StringGrid>(r.gridName);
    // Stops the test if the row is missing, as the height of row 0 is asked for below.
    ASSERT_EQ(g->rowCount(), 1) << r.gridName;
    EXPECT_EQ(g->fixedRows(), 0) << r.gridName;
    EXPECT_EQ(g->rowHeight(0), 17) << r.gridName;
    for (int c = 0; c < 16; ++c) EXPECT_EQ(g->columnWidth(c), 18) << r.gridName << " " << c;
    EXPECT_TRUE(g->editable()) << r.gridName;
  }
}

// The two-place masks are identical, so the mask cannot explain which counts take a letter. A "0G"
// accepted here is refused later, when the request is built.
TEST_F(MemoryTexts, OnlyTheFlashAndRamCountsTakeAnyLetter) {
  const struct {
    const char* edit;
    const char* mask;
    const char* afterG;  // "0" then "g" typed from the first place
  } rows[] = {{"meLen24a", "!AA;1;_", "0G"}, {"meLenRAM", "!AA;1;_", "0G"},
              {"meLenDs", "!AA;1;_", "09"},  {"meLenEE", "!AA;1;_", "00"},
              {"meAdrDs", "!AA;1;_", "08"},  {"meAddr24a", "!AAAAAA;1;_", "000000"},
              {"meAddrEE", "!AAA;1;_", "000"}, {"meAddrRAM", "!AAA;1;_", "078"}};
  for (const auto& r : rows) {
    auto* e = ctl<MaskEdit>(r.edit);
    EXPECT_EQ(e->editMask(), r.mask) << r.edit;
    e->setFocus();
    e->setCursorPosition(0);
    // "0" replaces the first character and "g" is tried on the second. Where it is rejected the
    // old character stays, hence "09" and "078"; where it is taken it appears in upper case.
    QTest::keyClicks(e, "0g");
    EXPECT_EQ(e->maskText(), r.afterG) << r.edit;
  }
}

}  // namespace fc::test
