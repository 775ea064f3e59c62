#pragma once
// The event log area: the memo of decoded events, the count, erase and
// table-start buttons, and EventRead, the step the controller poll runs.
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>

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
  // Empties the memo (its heading too) and what it remembers of the records.
  void clearEvents();
  // "Сохранить как…": the memo's lines, or the records shown as CSV.
  bool saveAs();
  QByteArray eventsCsv() const;

 signals:
  // Every event line as it is added to the memo.
  void eventsShown(const QStringList& lines);

 private:
  struct ShownEvent {
    EventRecord record;
    uint32_t address;
    int yearTens;
    QString pcTime;
  };

  PanelContext& m_ctx;
  PollControl& m_poll;
  LineLog* m_mmSob;
  SpeedButton* m_sbKsob;
  Edit* m_edKsob;
  SpeedButton* m_sbClrSob;
  SpeedButton* m_sbBegSob;
  MaskEdit* m_meBegSob;
  std::vector<ShownEvent> m_shown;  // the records behind the memo's event lines
  // Records shown by reads that ended without their mark-read: the next read
  // offers them again, and the memo shows each once (by address and bytes).
  std::set<std::pair<uint32_t, EventRecord>> m_shownUnmarked;
  unsigned m_memoClears = 0;
};

}  // namespace fc
