#pragma once
// The timer table: sgTimeT with its four row labels, the count and the
// table read and write.
#include <QObject>
#include <QPushButton>

#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

class TimerTablePanel : public QObject {
  Q_OBJECT
 public:
  explicit TimerTablePanel(PanelContext& ctx);

  void sbKolTTClick();
  void btWkolTTClick();
  void btWrTimeTClick();

  StringGrid* sgTimeT() const { return m_sgTimeT; }

 private:
  PanelContext& m_ctx;
  StringGrid* m_sgTimeT;
  SpeedButton* m_sbKolTT;
  Edit* m_edKolTT;
  QPushButton* m_btWkolTT;
  QPushButton* m_btWrTimeT;
};

}  // namespace fc
