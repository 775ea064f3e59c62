#pragma once
// The four raw memory rows: flash ("24"), clock chip ("Ds"), EEPROM ("Ee"), RAM ("Rg").
#include <QObject>
#include <QPushButton>
#include <array>

#include "memory_rows.h"
#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

class MemoryPanel : public QObject {
  Q_OBJECT
 public:
  enum Row { Flash = 0, Clock = 1, Eeprom = 2, Ram = 3 };

  explicit MemoryPanel(PanelContext& ctx);

  void readRow(int row);
  void writeRow(int row);
  void stepRowCount(int row, int delta);
  void stepRowAddress(int row, int delta);
  void rowCountChange(int row);

  void sbR24aClick() { readRow(Flash); }
  void sbRdsClick() { readRow(Clock); }
  void sbREEClick() { readRow(Eeprom); }
  void sbRRGClick() { readRow(Ram); }
  void btW24aClick() { writeRow(Flash); }
  void btWdsClick() { writeRow(Clock); }
  void btWEEClick() { writeRow(Eeprom); }
  void btWregClick() { writeRow(Ram); }

  void sbLeg24aUpClick() { stepRowCount(Flash, +1); }
  void sbLeg24aDownClick() { stepRowCount(Flash, -1); }
  void sbLegDsUpClick() { stepRowCount(Clock, +1); }
  void sbLegDsDownClick() { stepRowCount(Clock, -1); }
  void sbLengEEUpClick() { stepRowCount(Eeprom, +1); }
  void sbLengEEDownClick() { stepRowCount(Eeprom, -1); }
  void sbLengRAMUpClick() { stepRowCount(Ram, +1); }
  void sbLengRAMDownClick() { stepRowCount(Ram, -1); }

  void sbAddr24aUpClick() { stepRowAddress(Flash, +1); }
  void sbAddr24aDownClick() { stepRowAddress(Flash, -1); }
  void sbAdrDsUpClick() { stepRowAddress(Clock, +1); }
  void sbAdrDsDownClick() { stepRowAddress(Clock, -1); }
  void sbAddrEEUpClick() { stepRowAddress(Eeprom, +1); }
  void sbAddrEEDownClick() { stepRowAddress(Eeprom, -1); }
  void sbAddrRAMUpClick() { stepRowAddress(Ram, +1); }
  void sbAddrRAMDownClick() { stepRowAddress(Ram, -1); }

  void meLen24aChange() { rowCountChange(Flash); }
  void meLenDsChange() { rowCountChange(Clock); }
  void meLenEEChange() { rowCountChange(Eeprom); }
  void meLenRAMChange() { rowCountChange(Ram); }
  void meAdrDsChange();

  StringGrid* grid(int row) const { return m_rows[size_t(row)].grid; }

 private:
  struct RowControls {
    SpeedButton* read;
    MaskEdit* count;
    SpinButton* countSpin;
    MaskEdit* address;
    SpinButton* addressSpin;
    QPushButton* write;
    StringGrid* grid;
  };

  PanelContext& m_ctx;
  std::array<RowControls, 4> m_rows{};
};

}  // namespace fc
