#pragma once
// The reaction table: sgRe with its row labels, the count and the table
// read and write. "Соб" and the event-code memo it shows belong to the main
// panel and sit beside row 1.
#include <QObject>
#include <QPushButton>

#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

class ReactionTablePanel : public QObject {
  Q_OBJECT
 public:
  explicit ReactionTablePanel(PanelContext& ctx);

  void sbKolReClick();
  void btWkolReClick();
  void btWreakClick();

  StringGrid* sgRe() const { return m_sgRe; }

 private:
  PanelContext& m_ctx;
  StringGrid* m_sgRe;
  SpeedButton* m_sbKolRe;
  Edit* m_edKolRE;
  QPushButton* m_btWkolRe;
  QPushButton* m_btWreak;
};

}  // namespace fc
