/*
 * Builds a table's grid and buttons and carries entries between grid columns and the block engine.
 * A read passes each chunk from readBlock to showEntries; a write gathers cells with entryCells,
 * parses them all and only then calls writeBlock. Tables made of several rows are shown by
 * showRow, one row at a time as readRows delivers them. The count functions go through the panel
 * context's exchange instead of the block engine.
 */
#include "table_grid_view.h"

#include "link/request.h"
#include "window/decimal.h"
#include "window/key_filter.h"
#include "window/make.h"

namespace fc {

TableGridControls makeTableGrid(QWidget* form, QObject* owner, const TableGridLayout& l,
                                std::function<void()> onRead, std::function<void()> onWrite) {
  TableGridControls c;
  c.grid = makeControl<StringGrid>(form, l.gridName, l.x, l.y, l.w, l.h, l.cols, l.rows, l.fixedRows);
  c.grid->setDefaultColWidth(l.colWidth);
  c.grid->setDefaultRowHeight(l.rowHeight);
  c.grid->setEditable(true);
  c.grid->setKeyFilter([](int, int, QChar ch) { return hexKeyFilter(ch); });
  if (const ButtonLayout& b = l.read; b.name) {
    c.read = makeSpeedButton(form, b.name, b.caption, b.hint, b.x, b.y, b.w, b.h);
    c.read->setEnabled(b.enabled);
    // The owner is the connection's context, so the handler is no longer called once the owner is
    // destroyed. An empty handler leaves the button unconnected.
    if (onRead) QObject::connect(c.read, &QToolButton::clicked, owner, [f = std::move(onRead)] { f(); });
  }
  if (const ButtonLayout& b = l.write; b.name) {
    c.write = makeButton(form, b.name, b.caption, b.hint, b.x, b.y, b.w, b.h);
    c.write->setEnabled(b.enabled);
    if (onWrite) QObject::connect(c.write, &QPushButton::clicked, owner, [f = std::move(onWrite)] { f(); });
  }
  return c;
}

void showEntries(StringGrid* grid, const CellCodec& codec, DisplayMode mode, int firstRow, int firstColumn,
                 const uint8_t* bytes, int count) {
  for (int j = 0; j < count; ++j) {
    const int col = firstColumn + j;
    // Skips rather than stops, since later entries may still fall inside the grid: with
    // firstColumn -2 and five entries, the last three land in columns 0 to 2.
    if (col < 0) continue;  // entries of another grid
    if (col >= grid->colCount()) break;
    const auto cells = codec.show(bytes + size_t(j) * size_t(codec.entryBytes), mode);
    for (size_t r = 0; r < cells.size(); ++r) grid->setCell(col, firstRow + int(r), QString::fromStdString(cells[r]));
  }
}

std::vector<std::string> entryCells(const StringGrid* grid, const CellCodec& codec, int firstRow,
                                    int firstColumn, int count) {
  std::vector<std::string> cells;
  cells.reserve(size_t(count * codec.cellsPerEntry));
  // Goes down each column before moving right, the order parseEntries relies on to cut the list
  // into entries.
  for (int j = 0; j < count; ++j)
    for (int r = 0; r < codec.cellsPerEntry; ++r)
      cells.push_back(grid->cell(firstColumn + j, firstRow + r).toStdString());
  return cells;
}

Result readIntoGrid(Transaction& tx, const TableBlock& table, const CellCodec& codec,
                    DisplayMode mode, const GridPlace& place, int first, int count) {
  return readBlock(tx, table, first, count, [&](int e, int k, const uint8_t* bytes) {
    // In a grid whose firstEntry is 64, entry 70 goes to column 6, and entries below 64 get
    // negative columns that showEntries skips.
    showEntries(place.grid, codec, mode, place.firstRow, e - place.firstEntry, bytes, k);
  });
}

Result writeFromGrid(Transaction& tx, const TableBlock& table, const CellCodec& codec,
                     DisplayMode mode, const GridPlace& place, int first, int count, OnFailure onFailure) {
  if (!writeAllowed(table, mode)) return ResultCode::Refused;
  // All cells are parsed before anything is sent, so a bad cell in the last entry also holds back
  // the good ones before it.
  const auto data =
      parseEntries(codec, entryCells(place.grid, codec, place.firstRow, first - place.firstEntry, count));
  if (!data) {
    tx.link().setStatus(data.refusal());
    return ResultCode::Refused;
  }
  return writeBlock(tx, table, first, *data, onFailure);
}

void clearEntries(StringGrid* grid, const CellCodec& codec, int firstRow, int firstColumn) {
  for (int c = firstColumn; c < grid->colCount(); ++c)
    for (int r = 0; r < codec.cellsPerEntry; ++r) grid->setCell(c, firstRow + r, QString());
}

void showRow(const std::vector<RowGridPlace>& places, const RowTable& table, DisplayMode mode, int row,
             const RowBytes& rows) {
  for (const RowGridPlace& p : places) {
    // gridRows needs a place for every row of the table, as row indexes it directly.
    const int gridRow = p.gridRows[size_t(row)];
    for (int c = 0; c < p.grid->colCount(); ++c) {
      const int e = p.firstEntry + c;
      // Columns past the last entry keep their contents.
      if (e >= table.entries()) break;
      const auto entry = entryAcross(table, rows, e);
      const auto cells = table.codec.show(entry.data(), mode);
      // The codec renders the whole entry, but only this row's cell is used: cells of rows not yet
      // read would be built from filler zeros.
      p.grid->setCellUtf8(c, gridRow, cells[size_t(row)]);
    }
  }
}

std::vector<std::string> rowCells(const RowGridPlace& place, int row) {
  std::vector<std::string> out;
  for (const QString& c : place.grid->rowTexts(place.gridRows[size_t(row)])) out.push_back(c.toStdString());
  return out;
}

std::optional<int> storedCount(PanelContext& ctx, uint16_t address) {
  if (!ctx.exchange(eepromRead(address, 1))) return std::nullopt;
  return ctx.state.replyBuffer[0];
}

std::optional<int> readCount(PanelContext& ctx, uint16_t address, QLineEdit* edit) {
  const auto n = storedCount(ctx, address);
  // A failed read leaves the edit's old text standing.
  if (n) edit->setText(QString::number(*n));
  return n;
}

// The cast keeps the low byte, so 300 would be sent as 44.
void writeCount(PanelContext& ctx, uint16_t address, QLineEdit* edit) {
  const auto n = readDecimal(edit->text(), ctx.ui, ctx.form);
  if (!n) return;
  (void)ctx.exchange(eepromWrite(address, std::vector<uint8_t>{uint8_t(*n)}));
}

}  // namespace fc
