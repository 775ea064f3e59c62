#include "timer_table_panel.h"

#include "timer_table.h"

namespace fc {

namespace {

constexpr int kGridY = 484;

CountedTableLayout layout() {
  const int frame = gridFrameWidth();
  return {"sgTimeT", 36, kGridY, kTimerCapacity * kCellWidth + 2 * frame, kTimerRows * kRowHeight + 2 * frame,
          kTimerCapacity, kTimerRows, 0, 0, map::eeTimerCount,
          "sbKolTT", "edKolTT", "btWkolTT", "stTimer2", "таймер", "btWrTimeT", "",
          584, kGridY, kGridY + 24,
          {{"stYeaMonTimer", "YM", "YM/-вс.сб..пн", 0},
           {"stDataTimer", "D", "01.31-D, 00-YM=msk", 1},
           {"StaticText4", "H", "Час", 2},
           {"stMinTimer", "m", "мин", 3}}};
}

}  // namespace

TimerTablePanel::TimerTablePanel(PanelContext& ctx)
    : QObject(ctx.form), m_table(new CountedTable(ctx, layout(), timerBlock(), timerCodec())) {
  m_table->setParent(this);  // goes with the panel
}

}  // namespace fc
