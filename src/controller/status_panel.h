#pragma once
// Controller status word and clock: "Статус", "Дата", "w".
#include <QObject>

#include "status.h"
#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

PcTime pcTimeOf(const QDateTime& dt);

class StatusPanel : public QObject {
  Q_OBJECT
 public:
  explicit StatusPanel(PanelContext& ctx);

  void sbStatClick();
  // Shows the status byte in ReplyBuffer[0]; the poll cycle calls it too.
  void StatusDecode();
  void sbDateClick();
  void btWclkClick();

 private:
  PanelContext& m_ctx;
  SpeedButton* m_sbStatus;
  StringGrid* m_sgStatData;
  SpeedButton* m_sbDate;
  Edit* m_edTime;
  QPushButton* m_btWclk;
};

}  // namespace fc
