#pragma once
// Form1: the one fixed-size window holding every area of the console.
#include <QWidget>
#include <memory>

#include "link/console_state.h"
#include "link/link_state.h"
#include "link/transaction.h"
#include "window/panel_context.h"
#include "window/settings.h"
#include "window/ui_services.h"

namespace fc {

class LinkPanel;
class MainPanel;
class StatusPanel;
class IdentityPanel;
class OutputsPanel;
class MemoryPanel;
class EventLogPanel;
class DevicePanel;
class ParamsPanel;
class TimerTablePanel;
class ReactionTablePanel;
class PollCyclePanel;
class KeyListPanel;
class DeviceTablePanel;
class GroupTablePanel;
class DeviceSearchPanel;
class ExtinguishingPanel;
class ExchangeMarkPanel;
class EventJournal;

struct FormOptions {
  Settings settings;
  UiServices* ui = nullptr;                 // null: real message boxes and dialogs
  std::function<QDateTime()> now;           // null: the PC clock
  EventJournal* journal = nullptr;          // null: event lines are not kept
};

// Where a window of frame size `frame` goes: at `wanted` when it fits the
// available area, else moved so that as much of it as its size allows is on it.
QPoint fittedPosition(QPoint wanted, QSize frame, const QRect& available);
// Where the window stands, and what the window manager adds round it (a title
// bar, thin borders), which is not known before the window is shown.
inline constexpr QPoint kFormPosition{198, 112};
inline constexpr QSize kFrameAllowance{8, 32};

class Form1 : public QWidget {
  Q_OBJECT
 public:
  explicit Form1(FormOptions options = {});
  ~Form1() override;

  ConsoleState& state() { return m_state; }
  LinkState& link() { return m_link; }
  Transaction& transaction() { return m_tx; }
  PanelContext& context() { return *m_ctx; }
  LinkPanel& linkPanel() { return *m_linkPanel; }
  MainPanel& mainPanel() { return *m_mainPanel; }
  StatusPanel& statusPanel() { return *m_statusPanel; }
  IdentityPanel& identityPanel() { return *m_identityPanel; }
  OutputsPanel& outputsPanel() { return *m_outputsPanel; }
  MemoryPanel& memoryPanel() { return *m_memoryPanel; }
  EventLogPanel& eventLogPanel() { return *m_eventLogPanel; }
  DevicePanel& devicePanel() { return *m_devicePanel; }
  ParamsPanel& paramsPanel() { return *m_paramsPanel; }
  TimerTablePanel& timerTablePanel() { return *m_timerTablePanel; }
  ReactionTablePanel& reactionTablePanel() { return *m_reactionTablePanel; }
  PollCyclePanel& pollPanel() { return *m_pollPanel; }
  KeyListPanel& keyListPanel() { return *m_keyListPanel; }
  DeviceTablePanel& deviceTablePanel() { return *m_deviceTablePanel; }
  GroupTablePanel& groupTablePanel() { return *m_groupTablePanel; }
  DeviceSearchPanel& deviceSearchPanel() { return *m_deviceSearchPanel; }
  ExtinguishingPanel& extinguishingPanel() { return *m_extinguishingPanel; }
  ExchangeMarkPanel& exchangeMark() { return *m_exchangeMark; }
  // What the window shows of every exchange; the transaction's observer
  // calls it (the trace, when it takes the observer, calls it too).
  void exchangeObserved(const ExchangeRecord& r);

  void sbExitClick();

 signals:
  // Alt+X or "Выход": the application is to terminate.
  void exitRequested();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;

 private:
  void FormCreate();
  void wirePoll();
  void wireJournal();

  FormOptions m_options;
  UiServices m_defaultUi;
  ConsoleState m_state;
  LinkState m_link;
  Transaction m_tx;
  std::unique_ptr<PanelContext> m_ctx;
  // Owned here and declared after the shared state, in the order they are
  // made: they go newest first, before the state they refer to.
  std::unique_ptr<PollCyclePanel> m_pollPanel;
  std::unique_ptr<LinkPanel> m_linkPanel;
  std::unique_ptr<MainPanel> m_mainPanel;
  std::unique_ptr<StatusPanel> m_statusPanel;
  std::unique_ptr<IdentityPanel> m_identityPanel;
  std::unique_ptr<OutputsPanel> m_outputsPanel;
  std::unique_ptr<MemoryPanel> m_memoryPanel;
  std::unique_ptr<EventLogPanel> m_eventLogPanel;
  std::unique_ptr<DevicePanel> m_devicePanel;
  std::unique_ptr<ParamsPanel> m_paramsPanel;
  std::unique_ptr<TimerTablePanel> m_timerTablePanel;
  std::unique_ptr<ReactionTablePanel> m_reactionTablePanel;
  std::unique_ptr<KeyListPanel> m_keyListPanel;
  std::unique_ptr<DeviceTablePanel> m_deviceTablePanel;
  std::unique_ptr<GroupTablePanel> m_groupTablePanel;
  std::unique_ptr<DeviceSearchPanel> m_deviceSearchPanel;
  std::unique_ptr<ExtinguishingPanel> m_extinguishingPanel;
  std::unique_ptr<ExchangeMarkPanel> m_exchangeMark;
  bool m_journalFailed = false;
  QString m_journalNotice;  // what the hint says while the journal cannot be written
};

}  // namespace fc
