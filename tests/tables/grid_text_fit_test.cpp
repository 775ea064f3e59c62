// Every text the device and group grids can show in text mode fits its cell
// whole, in the font the grid draws with.
#include <QFontMetricsF>
#include <set>

#include "common/form_fixture.h"
#include "tables/device_table.h"
#include "tables/group_table.h"
#include "window/string_grid.h"

namespace fc::test {

namespace {

std::set<std::string> deviceTexts() {
  std::set<std::string> out;
  for (int t = 0; t < 256; ++t) {
    const std::string type = typeCell(uint8_t(t), DisplayMode::Text);
    out.insert(type);
    for (int s = 0; s < 256; ++s) {
      const std::string state = stateCell(type, uint8_t(s), DisplayMode::Text);
      out.insert(state);
      out.insert(groupCell(state, uint8_t(s)));
    }
  }
  return out;
}

std::set<std::string> groupTexts() {
  std::set<std::string> out;
  for (int t = 0; t < 256; ++t) {
    const std::string type = groupTypeCell(uint8_t(t), DisplayMode::Text);
    out.insert(type);
    for (int s = 0; s < 256; ++s) {
      out.insert(groupStateCell(type, uint8_t(s), DisplayMode::Text));
      out.insert(groupDelayCell(type, uint8_t(s)));
    }
  }
  return out;
}

}  // namespace

using GridTextFit = FormFixture;

TEST_F(GridTextFit, EveryTextShowsWholeInItsCell) {
  const auto devices = deviceTexts();
  const auto groups = groupTexts();
  struct Case { const char* grid; const std::set<std::string>* texts; };
  for (const Case& c : {Case{"sgAD0", &devices}, Case{"sgAD20", &devices}, Case{"sgGr", &groups}}) {
    auto* g = ctl<StringGrid>(c.grid);
    const QFontMetricsF m(g->font());
    // The text starts 2 px into the cell; the grid line takes the last pixel.
    const qreal room = g->columnWidth(1) - 2 - 1;
    for (const std::string& t : *c.texts)
      EXPECT_LE(m.horizontalAdvance(QString::fromStdString(t)), room + 0.5) << c.grid << " '" << t << "'";
  }
}

}  // namespace fc::test
