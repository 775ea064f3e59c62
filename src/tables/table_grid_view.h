#pragma once
// Building a table area's grid with its read and write buttons from a layout
// descriptor, and moving entries between the grid and the block engine.
// An entry fills one column, its cells down the rows.
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table_block.h"
#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

struct ButtonLayout {
  const char* name = nullptr;  // null: no such button
  const char* caption = "";
  const char* hint = "";
  int x = 0, y = 0, w = 0, h = 21;
  bool enabled = true;         // at start
};

struct TableGridLayout {
  const char* gridName;
  int x, y, w, h;
  int cols, rows, fixedRows;
  int colWidth = 17;
  int rowHeight = 16;
  ButtonLayout read;   // a speed button
  ButtonLayout write;  // a push button
};

struct TableGridControls {
  StringGrid* grid = nullptr;
  SpeedButton* read = nullptr;
  QPushButton* write = nullptr;
};

// The grid (editable, hex key filter) and its buttons on the form; each
// button's click goes to its handler.
TableGridControls makeTableGrid(QWidget* form, QObject* owner, const TableGridLayout& layout,
                                std::function<void()> onRead, std::function<void()> onWrite);

// Shows `count` entries (bytes as the block engine hands them) in columns
// firstColumn onwards, from row firstRow down.
void showEntries(StringGrid* grid, const CellCodec& codec, DisplayMode mode, int firstRow, int firstColumn,
                 const uint8_t* bytes, int count);
// The cells of `count` entries from column firstColumn, entry by entry, as
// parseEntries takes them.
std::vector<std::string> entryCells(const StringGrid* grid, const CellCodec& codec, int firstRow,
                                    int firstColumn, int count);
// Empties the cells of the entries from column firstColumn to the last column.
void clearEntries(StringGrid* grid, const CellCodec& codec, int firstRow, int firstColumn);

// Where a table's entries stand: entry e in column e - firstEntry of the
// grid, its cells from firstRow down.
struct GridPlace {
  StringGrid* grid;
  int firstRow = 0;
  int firstEntry = 0;
};

// Reads entries [first, first + count) into the grid, each exchange's
// entries shown as they come; a failed exchange leaves the rest as it was.
Result readIntoGrid(Transaction& tx, const TableBlock& table, const CellCodec& codec,
                    DisplayMode mode, const GridPlace& place, int first, int count);
// Writes entries [first, first + count) from the grid. Refused, with nothing
// sent, while the mode forbids it (status left as it was) or when the codec
// refuses a cell (its text in the status).
Result writeFromGrid(Transaction& tx, const TableBlock& table, const CellCodec& codec,
                     DisplayMode mode, const GridPlace& place, int first, int count, OnFailure onFailure);

// Where a row table's entries stand in one grid: entry firstEntry + c in
// column c, row r of the table in grid row gridRows[r].
struct RowGridPlace {
  StringGrid* grid;
  int firstEntry = 0;
  std::vector<int> gridRows;
};
// Shows row `row` of every entry the places hold, each cell as the codec
// shows the entry's bytes of the rows read so far.
void showRow(const std::vector<RowGridPlace>& places, const RowTable& table, DisplayMode mode, int row,
             const RowBytes& rows);
// The cells of row `row` in one place, column by column.
std::vector<std::string> rowCells(const RowGridPlace& place, int row);

// A table's count: one EEPROM byte. storedCount reads it; readCount also shows
// it in the edit, in decimal and as stored, so that a blank EEPROM shows too;
// writeCount writes the edit's decimal value modulo 256 (a text that is not a
// number is reported and nothing is sent; the reply is not looked at).
std::optional<int> storedCount(PanelContext& ctx, uint16_t address);
std::optional<int> readCount(PanelContext& ctx, uint16_t address, QLineEdit* edit);
void writeCount(PanelContext& ctx, uint16_t address, QLineEdit* edit);

}  // namespace fc
