#pragma once
// The event log area: the memo of decoded events, the count, erase and
// table-start buttons, and EventRead, the step the controller poll runs.
#include <QLabel>
#include <QObject>

#include "event_read.h"
#include "window/poll_control.h"
#include "window/panel_context.h"
#include "window/line_log.h"
#include "window/widgets.h"

namespace fc {

class EventLogPanel : public QObject {
  Q_OBJECT
 public:
  EventLogPanel(PanelContext& ctx, PollControl& poll);

  // Fetches, shows and acknowledges the new records; switches tiOpros off
  // while it runs and on again at its end.
  EventReadResult EventRead();
  void sbKsobClick();
  void sbClrSobClick();
  void sbBegSobClick();
  void meBegSobDblClick();

  LineLog* mmSob() const { return m_mmSob; }

 private:
  PanelContext& m_ctx;
  PollControl& m_poll;
  LineLog* m_mmSob;
  SpeedButton* m_sbKsob;
  Edit* m_edKsob;
  SpeedButton* m_sbClrSob;
  SpeedButton* m_sbBegSob;
  MaskEdit* m_meBegSob;
};

}  // namespace fc
