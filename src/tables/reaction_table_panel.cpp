#include "reaction_table_panel.h"

#include <QApplication>
#include <QStyle>

#include "reaction_table.h"

namespace fc {

namespace {

constexpr int kRow1Y = 600;        // where "Соб" stands
constexpr int kShownColumns = 32;  // the rest scrolls sideways

CountedTableLayout layout() {
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int frame = gridFrameWidth();
  const int y = kRow1Y - kRowHeight - frame;
  // Row 1's label is "Соб", the main panel's.
  return {"sgRe", 36, y, kShownColumns * kCellWidth + 2 * frame, 5 * kRowHeight + 2 * frame + bar,
          kReactionCapacity, 5, 1, 1, map::eeReactionCount,
          "sbKolRe", "edKolRE", "btWkolRe", "stKolRea2", "реакц", "btWreak", "Зп Реакций",
          584, y, kRow1Y + 8,
          {{"stIstReac", "Ист", "7бит-вкл Исп, 0.3f-Ист(7f-любой)", 2},
           {"stIspReac", "Исп", "0.3f-AD,40.5f-Gr,60.63-R,80.9f-аПТ/р", 3},
           {"stTonReac", "Твкл", "1..f0-сек, f1..fe-.1с, ff-пост", 4}}};
}

}  // namespace

ReactionTablePanel::ReactionTablePanel(PanelContext& ctx)
    : QObject(ctx.form), m_table(new CountedTable(ctx, layout(), reactionBlock(), reactionCodec())) {
  m_table->setParent(this);  // goes with the panel
  StringGrid* g = m_table->grid();
  g->showHorizontalScrollBar();
  // A cell is one byte: a third digit would be hidden by the column edge
  // and left out of the write.
  g->setEditorMaxLength(2);
  for (int c = 0; c < kReactionCapacity; ++c) g->setCell(c, 0, QString::number(c + 1));
}

}  // namespace fc
