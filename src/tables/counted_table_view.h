#pragma once
// A table area whose EEPROM table comes with a count byte: the grid with its
// row labels, the count read (which reads the table too), the count write and
// the table write, both table moves bounded by the stored count and by the
// table's own size.
#include <QLineEdit>
#include <QObject>
#include <vector>

#include "table_grid_view.h"
#include "window/panel_context.h"

namespace fc {

struct RowLabel {
  const char* name;
  const char* caption;
  const char* hint;
  int row;  // the grid row it stands beside
};

// The grid with its labels on the left and, on its right, the count row
// (count button, count edit, count write) above the caption and the table write.
struct CountedTableLayout {
  const char* gridName;
  int x, y, w, h;
  int cols, rows, fixedRows;
  int firstRow;  // where the entries' cells begin (below a header)
  uint16_t countAddress;
  const char* countReadName;
  const char* countEditName;
  const char* countWriteName;
  const char* captionName;
  const char* caption;
  const char* tableWriteName;
  const char* tableWriteHint;
  int buttonsX, buttonsY, secondRowY;
  std::vector<RowLabel> labels;
};

constexpr int kCellWidth = 17;
constexpr int kRowHeight = 16;

// The frame a grid gets from the style, for grids sized to show whole cells.
int gridFrameWidth();

class CountedTable : public QObject {
  Q_OBJECT
 public:
  CountedTable(PanelContext& ctx, const CountedTableLayout& layout, TableBlock table, CellCodec codec);

  // The stored count into the edit (as stored, so that a blank EEPROM shows),
  // the columns beyond it emptied, then the entries it covers.
  void readCountAndTable();
  // The edit's decimal value modulo 256; a text that is not a number is
  // reported and nothing is sent.
  void writeCount();
  // As many entries as the stored count says, not the edit, from the grid.
  void writeTable();

  StringGrid* grid() const { return m_controls.grid; }

 private:
  PanelContext& m_ctx;
  TableBlock m_table;
  CellCodec m_codec;
  uint16_t m_countAddress;
  int m_firstRow;
  TableGridControls m_controls;
  QLineEdit* m_count;
};

}  // namespace fc
