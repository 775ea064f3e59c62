#include "form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "controller/identity_panel.h"
#include "controller/outputs_panel.h"
#include "controller/status_panel.h"
#include "memory/memory_panel.h"
#include "devices/device_panel.h"
#include "poll/event_log_panel.h"
#include "poll/poll_cycle_panel.h"
#include "devices/params_panel.h"
#include "tables/reaction_table_panel.h"
#include "tables/timer_table_panel.h"
#include "keys/key_list_panel.h"
#include "devices/device_search_panel.h"
#include "tables/device_table_panel.h"
#include "tables/group_table_panel.h"
#include "extinguishing/extinguishing_panel.h"
#include "controller/link_panel.h"
#include "main_panel.h"
#include "window/colours.h"
#include "window/key_filter.h"
#include "window/string_grid.h"

namespace fc {

Form1::Form1(FormOptions options)
    : QWidget(nullptr), m_options(std::move(options)), m_tx(m_state, m_link) {
  setObjectName("Form1");
  setWindowTitle(QString::fromUtf8(" Vezida Vuv,СкдQ. Контр.Q3,Q5. v35"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(1005, 685);
  move(198, 112);
  // A narrow sans with Cyrillic, close to the metrics the layout was made for.
  QFont f;
  f.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, clBtnFace);
  setPalette(pal);
  setAutoFillBackground(true);

  if (!m_options.now) m_options.now = [] { return QDateTime::currentDateTime(); };
  UiServices& ui = m_options.ui ? *m_options.ui : m_defaultUi;
  m_ctx.reset(new PanelContext{this, m_state, m_link, m_tx, m_options.settings, ui,
                               m_options.now});

  // The poll comes first: the link row and the event read hold on to it.
  // What its tick calls in the other areas is wired once they exist.
  m_pollPanel = new PollCyclePanel(*m_ctx);
  m_linkPanel = new LinkPanel(*m_ctx, *m_pollPanel);
  m_mainPanel = new MainPanel(*m_ctx, m_linkPanel->meAdrK());
  m_statusPanel = new StatusPanel(*m_ctx);
  // Area panels, each on its own place of the form. Later panels may hold
  // references to earlier ones.
  m_identityPanel = new IdentityPanel(*m_ctx, m_linkPanel->meAdrK());
  m_outputsPanel = new OutputsPanel(*m_ctx);
  m_memoryPanel = new MemoryPanel(*m_ctx);
  m_eventLogPanel = new EventLogPanel(*m_ctx, *m_pollPanel);
  m_devicePanel = new DevicePanel(*m_ctx);
  m_paramsPanel = new ParamsPanel(*m_ctx, *m_devicePanel);
  m_timerTablePanel = new TimerTablePanel(*m_ctx);
  m_reactionTablePanel = new ReactionTablePanel(*m_ctx);
  m_keyListPanel = new KeyListPanel(*m_ctx);
  auto displayMode = [this] { return m_mainPanel->displayMode(); };
  m_deviceTablePanel = new DeviceTablePanel(
      *m_ctx,
      {m_outputsPanel->edNaD1(), m_outputsPanel->edNaS1(), m_outputsPanel->edNaD2(), m_outputsPanel->edNaS2()},
      displayMode);
  m_groupTablePanel = new GroupTablePanel(*m_ctx, displayMode, [this] { return m_keyListPanel->keySuffix(); });
  m_deviceSearchPanel =
      new DeviceSearchPanel(*m_ctx, *m_devicePanel, *m_deviceTablePanel, *m_groupTablePanel, *m_pollPanel);
  m_extinguishingPanel = new ExtinguishingPanel(
      *m_ctx, [this] { return m_groupTablePanel->edNgrText().toStdString(); },
      [this] { return m_keyListPanel->keySuffix(); });
  connect(m_linkPanel, &LinkPanel::exitRequested, this, &Form1::exitRequested);
  wirePoll();
  connect(m_mainPanel, &MainPanel::displayModeChanged, m_deviceTablePanel,
          &DeviceTablePanel::displayModeChanged);
  connect(m_mainPanel, &MainPanel::displayModeChanged, m_groupTablePanel,
          &GroupTablePanel::displayModeChanged);

  FormCreate();
  // Key preview: the window sees every key-up before the focused control.
  qApp->installEventFilter(this);
}

Form1::~Form1() {
  qApp->removeEventFilter(this);
  // The panels refer to the state and the context, which are members and go
  // before QWidget deletes the children: delete the panels first, newest first
  // (later panels hold references to earlier ones).
  QList<QPointer<QObject>> panels;
  for (QObject* c : children())
    if (!c->isWidgetType() && !qobject_cast<QTimer*>(c)) panels.prepend(c);
  for (const QPointer<QObject>& p : panels) delete p.data();
}

void Form1::wirePoll() {
  PollAreas a;
  a.deviceText = [this] { return m_devicePanel->edAdrAd()->text(); };
  a.showReply = [this](uint8_t code) {
    if (!m_devicePanel->showReply(code)) m_paramsPanel->showReply(code);
  };
  a.showKey = [this](const QString& key) { m_devicePanel->edNtmAD()->setText(key); };
  a.poll.statusDecode = [this] { m_statusPanel->StatusDecode(); };
  a.poll.readClock = [this] { m_statusPanel->sbDateClick(); };
  a.poll.externalState = [this] { m_outputsPanel->sbSerrClick(); };
  a.poll.deviceStates = [this] { m_deviceTablePanel->sbSostADClick(); };
  a.poll.groupStates = [this] { m_groupTablePanel->sbSostGrClick(); };
  a.poll.eventRead = [this] { m_eventLogPanel->EventRead(); };
  a.clearEvents = [this] { m_eventLogPanel->mmSob()->clearLines(); };
  m_pollPanel->setAreas(std::move(a));
}

void Form1::FormCreate() {
  if (auto* g = findChild<StringGrid*>("sgDataAVSId")) g->setColWidth(3, 31);
  if (auto* g = findChild<StringGrid*>("sgStatData")) {
    g->setColWidth(1, 67);
    g->setCell(1, 0, QString::fromUtf8("тр0 - g a k s"));
  }
  if (auto* l = findChild<QLabel*>("lbCmdCyc")) l->hide();
  m_state.cycleCommand = 33;
  m_state.cycleCommandLabel = "Stat";
}

void Form1::sbExitClick() { m_linkPanel->sbExitClick(); }

bool Form1::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() != QEvent::KeyRelease) return false;
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w || (w != this && w->window() != this)) return false;
  auto* ke = static_cast<QKeyEvent*>(ev);
  if ((ke->modifiers() & Qt::AltModifier) &&
      isXKey(ke->key(), ke->nativeScanCode(), ke->nativeVirtualKey(), QGuiApplication::platformName()))
    sbExitClick();
  return true;  // no control receives key-up events
}

}  // namespace fc
