#include "counted_table_view.h"

#include <algorithm>

#include "window/make.h"

namespace fc {

namespace {

constexpr int kLabelX = 8;
constexpr int kLabelW = 26;

}  // namespace

int gridFrameWidth() {
  // Item views ask the style for their own frame, which differs from the
  // default frame width: measure one.
  const StringGrid probe(1, 1, 0);
  return probe.frameWidth();
}

CountedTable::CountedTable(PanelContext& ctx, const CountedTableLayout& l, TableBlock table, CellCodec codec)
    : QObject(ctx.form),
      m_ctx(ctx),
      m_table(std::move(table)),
      m_codec(std::move(codec)),
      m_countAddress(l.countAddress),
      m_firstRow(l.firstRow) {
  QWidget* f = ctx.form;
  const int bx = l.buttonsX;
  const TableGridLayout grid{l.gridName, l.x, l.y, l.w, l.h, l.cols, l.rows, l.fixedRows, kCellWidth, kRowHeight,
                             {l.countReadName, "Kол", "", bx, l.buttonsY, 28},
                             {l.tableWriteName, "w", l.tableWriteHint, bx + 58, l.secondRowY, 18}};
  m_controls = makeTableGrid(f, this, grid, [this] { readCountAndTable(); }, [this] { writeTable(); });
  m_count = makeEdit(f, l.countEditName, "", bx + 29, l.buttonsY, 28);
  m_count->setMaxLength(5);
  auto* w = makeButton(f, l.countWriteName, "w", "", bx + 58, l.buttonsY, 18);
  connect(w, &QPushButton::clicked, this, [this] { writeCount(); });
  auto* caption = makeControl<StaticText>(f, l.captionName, bx, l.secondRowY + 2, 40, kRowHeight);
  caption->setText(QString::fromUtf8(l.caption));
  // Level with the rows they name, inside the grid's frame.
  const int top = m_controls.grid->y() + m_controls.grid->frameWidth();
  for (const RowLabel& r : l.labels) {
    auto* t = makeControl<StaticText>(f, r.name, kLabelX, top + r.row * kRowHeight, kLabelW, kRowHeight);
    t->setText(QString::fromUtf8(r.caption));
    t->setToolTip(QString::fromUtf8(r.hint));
  }
}

void CountedTable::readCountAndTable() {
  const auto stored = readCount(m_ctx, m_countAddress, m_count);
  if (!stored) return;
  const int n = std::min(*stored, m_table.entries);
  clearEntries(grid(), m_codec, m_firstRow, n);
  // The tables show their bytes the same way in either display mode.
  (void)readIntoGrid(m_ctx.tx, m_table, m_codec, DisplayMode::Hex, {grid(), m_firstRow, 0}, 0, n);
}

void CountedTable::writeCount() { fc::writeCount(m_ctx, m_countAddress, m_count); }

void CountedTable::writeTable() {
  const auto stored = storedCount(m_ctx, m_countAddress);
  if (!stored) return;
  // Every block goes out whatever became of the one before; the first
  // failure is what the engineer sees at the end.
  m_ctx.link.keepInView(writeFromGrid(m_ctx.tx, m_table, m_codec, DisplayMode::Hex,
                                      {grid(), m_firstRow, 0}, 0, std::min(*stored, m_table.entries),
                                      OnFailure::Continue));
}

}  // namespace fc
