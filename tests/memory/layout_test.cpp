// The memory rows stay in their area, clear of all other controls.
#include "common/form_fixture.h"
#include "common/layout_check.h"
#include "memory/memory_rows.h"

namespace fc::test {

TEST_F(FormFixture, MemoryControlsStayInTheirArea) {
  // Controls that belong to no single row are named by hand; the loop adds seven names from each
  // row's table entry.
  std::vector<const char*> names = {"stKolByte", "stAddrMem", "stHlpByte", "Label2", "Label3", "Label4"};
  for (const auto& r : memoryRows()) {
    for (const char* n : {r.readName, r.countName, r.countSpinName, r.addressName, r.addressSpinName,
                          r.writeName, r.gridName})
      names.push_back(n);
  }
  // A QRect built from two corners includes both, so the area is 297 by 216 pixels.
  expectPlaced(form.get(), QRect(QPoint(694, 330), QPoint(990, 545)), names);
}

TEST_F(FormFixture, RowControlsSitWhereTheRowsPlaceThem) {
  // The x positions are the same in each row, so the columns line up; only y and gridY come from
  // the table.
  for (const auto& r : memoryRows()) {
    EXPECT_EQ(ctl(r.readName)->pos(), QPoint(696, r.y)) << r.readName;
    EXPECT_EQ(ctl(r.countName)->x(), 731) << r.countName;
    EXPECT_EQ(ctl(r.countSpinName)->x(), 752) << r.countSpinName;
    EXPECT_EQ(ctl(r.addressSpinName)->x(), 815) << r.addressSpinName;
    EXPECT_EQ(ctl(r.writeName)->x(), 970) << r.writeName;
    EXPECT_EQ(ctl(r.gridName)->pos(), QPoint(694, r.gridY)) << r.gridName;
  }
}

}  // namespace fc::test
