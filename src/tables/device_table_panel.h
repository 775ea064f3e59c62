#pragma once
// The device table area: the two device grids with their state, type and
// group rows, the bank writes, the device count and the memory map note.
#include <QObject>
#include <array>
#include <functional>

#include "display_mode.h"
#include "table_grid_view.h"
#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

class QPushButton;

namespace fc {

// The three table grids share their columns: labels at the left edge of the
// area, the grids right of them, the "w" buttons right of the grids.
constexpr int kTableLabelX = 8;
constexpr int kTableLabelW = 64;
constexpr int kTableGridX = kTableLabelX + kTableLabelW + 2;
constexpr int kTableRowH = 16;
constexpr int kTableWriteX = kTableGridX + 32 * 17 + 2 + 3;

// A table grid of 32 columns: cells 17 x 16, editable, hex digits only, with
// the state colours given.
StringGrid* makeTableGrid(QWidget* form, const char* name, int x, int y, int rows, int fixedRows,
                          StringGrid::CellColour colour);

class DeviceTablePanel : public QObject {
  Q_OBJECT
 public:
  // lineStatus: edNaD1, edNaS1, edNaD2, edNaS2 of the service area;
  // displayMode: the mode in force, read when a table is filled or written.
  DeviceTablePanel(PanelContext& ctx, std::array<QLineEdit*, 4> lineStatus,
                   std::function<DisplayMode()> displayMode);

  // The "Сост АД0" button; the poll cycle calls it as a click.
  void sbSostADClick();
  void btWstsAD0Click() { writeBank(0); }
  void btWstsAD20Click() { writeBank(1); }
  void sbKolADClick();
  void btWkolADClick();

  // The switch to text mode disables the bank writes: only hex cells can
  // be written back. The switch to hex enables nothing.
  void displayModeChanged(DisplayMode mode);
  // The loop search takes the state rows over until the next state read.
  void searchStarted();
  void showSearchCell(int position, const QString& text);
  // Counts the table reads begun, so a search can tell that one filled the
  // state rows in one of its pauses.
  unsigned readsStarted() const { return m_readsStarted; }

  StringGrid* sgAD0() const { return m_sgAD0; }
  StringGrid* sgAD20() const { return m_sgAD20; }

 private:
  void writeBank(int bank);
  // Bank 0 in sgAD0, bank 1 in sgAD20.
  std::vector<RowGridPlace> places() const;
  void setWriteEnabled(bool on);

  PanelContext& m_ctx;
  std::array<QLineEdit*, 4> m_lineStatus;
  std::function<DisplayMode()> m_displayMode;
  StringGrid* m_sgAD0;
  StringGrid* m_sgAD20;
  StaticText* m_stSad20;
  QPushButton* m_btWstsAD0;
  QPushButton* m_btWstsAD20;
  Edit* m_edKolAD;
  unsigned m_readsStarted = 0;
};

}  // namespace fc
