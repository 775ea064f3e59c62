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

struct FormOptions {
  Settings settings;
  UiServices* ui = nullptr;                 // null: real message boxes and dialogs
  std::function<QDateTime()> now;           // null: the PC clock
};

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

  void sbExitClick();

 signals:
  // Alt+X or "Выход": the application is to terminate.
  void exitRequested();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void FormCreate();
  void wirePoll();

  FormOptions m_options;
  UiServices m_defaultUi;
  ConsoleState m_state;
  LinkState m_link;
  Transaction m_tx;
  std::unique_ptr<PanelContext> m_ctx;
  LinkPanel* m_linkPanel = nullptr;
  MainPanel* m_mainPanel = nullptr;
  StatusPanel* m_statusPanel = nullptr;
  IdentityPanel* m_identityPanel = nullptr;
  OutputsPanel* m_outputsPanel = nullptr;
  MemoryPanel* m_memoryPanel = nullptr;
  EventLogPanel* m_eventLogPanel = nullptr;
  DevicePanel* m_devicePanel = nullptr;
  ParamsPanel* m_paramsPanel = nullptr;
  TimerTablePanel* m_timerTablePanel = nullptr;
  ReactionTablePanel* m_reactionTablePanel = nullptr;
  PollCyclePanel* m_pollPanel = nullptr;
  KeyListPanel* m_keyListPanel = nullptr;
  DeviceTablePanel* m_deviceTablePanel = nullptr;
  GroupTablePanel* m_groupTablePanel = nullptr;
  DeviceSearchPanel* m_deviceSearchPanel = nullptr;
  ExtinguishingPanel* m_extinguishingPanel = nullptr;
};

}  // namespace fc
