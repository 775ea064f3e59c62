#include "form.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <cstdio>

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
#include "controller/exchange_mark_panel.h"
#include "controller/link_panel.h"
#include "event_journal.h"
#include "main_panel.h"
#include "window/fonts.h"
#include "window/colours.h"
#include "window/key_filter.h"
#include "window/string_grid.h"

namespace fc {

QPoint fittedPosition(QPoint wanted, QSize frame, const QRect& available) {
  // Pulled back from the right and bottom edges first, so that a window
  // larger than the screen keeps its top left corner (and title bar) on it.
  auto fit = [](int at, int size, int lo, int hi) { return std::max(lo, std::min(at, hi - size)); };
  return {fit(wanted.x(), frame.width(), available.left(), available.left() + available.width()),
          fit(wanted.y(), frame.height(), available.top(), available.top() + available.height())};
}

Form1::Form1(FormOptions options)
    : QWidget(nullptr), m_options(std::move(options)), m_tx(m_state, m_link) {
  setObjectName("Form1");
  setWindowTitle(QString::fromUtf8(" Vezida Vuv,СкдQ. Контр.Q3,Q5. v35"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(1005, 685);
  // The window manager's frame is not known before the window is shown;
  // allow for a title bar and thin borders.
  const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
  move(scr ? fittedPosition(kFormPosition, size() + kFrameAllowance, scr->availableGeometry()) : kFormPosition);
  // A narrow sans with Cyrillic, close to the metrics the layout was made for.
  QFont f;
  setFirstInstalledFamily(f, {"Liberation Sans", "Arial", "DejaVu Sans"});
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
  m_pollPanel = std::make_unique<PollCyclePanel>(*m_ctx);
  m_linkPanel = std::make_unique<LinkPanel>(*m_ctx, *m_pollPanel);
  m_mainPanel = std::make_unique<MainPanel>(*m_ctx, m_linkPanel->meAdrK());
  m_statusPanel = std::make_unique<StatusPanel>(*m_ctx);
  // Area panels, each on its own place of the form. Later panels may hold
  // references to earlier ones.
  m_identityPanel = std::make_unique<IdentityPanel>(*m_ctx, m_linkPanel->meAdrK());
  m_outputsPanel = std::make_unique<OutputsPanel>(*m_ctx);
  m_memoryPanel = std::make_unique<MemoryPanel>(*m_ctx);
  m_eventLogPanel = std::make_unique<EventLogPanel>(*m_ctx, *m_pollPanel);
  m_devicePanel = std::make_unique<DevicePanel>(*m_ctx);
  m_paramsPanel = std::make_unique<ParamsPanel>(*m_ctx, *m_devicePanel);
  m_timerTablePanel = std::make_unique<TimerTablePanel>(*m_ctx);
  m_reactionTablePanel = std::make_unique<ReactionTablePanel>(*m_ctx);
  m_keyListPanel = std::make_unique<KeyListPanel>(*m_ctx);
  auto displayMode = [this] { return m_mainPanel->displayMode(); };
  // The line status edits go as a braced list, which make_unique cannot forward.
  m_deviceTablePanel.reset(new DeviceTablePanel(
      *m_ctx,
      {m_outputsPanel->edNaD1(), m_outputsPanel->edNaS1(), m_outputsPanel->edNaD2(), m_outputsPanel->edNaS2()},
      displayMode));
  m_groupTablePanel =
      std::make_unique<GroupTablePanel>(*m_ctx, displayMode, [this] { return m_keyListPanel->keySuffix(); });
  m_deviceSearchPanel = std::make_unique<DeviceSearchPanel>(*m_ctx, *m_devicePanel, *m_deviceTablePanel,
                                                            *m_groupTablePanel, *m_pollPanel);
  m_extinguishingPanel = std::make_unique<ExtinguishingPanel>(
      *m_ctx, [this] { return m_groupTablePanel->edNgrText().toStdString(); },
      [this] { return m_keyListPanel->keySuffix(); });
  connect(m_linkPanel.get(), &LinkPanel::exitRequested, this, &Form1::exitRequested);
  // Leaving ends every loop that lets window messages in, after its current
  // exchange, and the poll with them.
  connect(this, &Form1::exitRequested, this, [this] {
    m_ctx->closing = true;
    m_pollPanel->stopPoll();
  });
  wirePoll();
  m_exchangeMark = std::make_unique<ExchangeMarkPanel>(this, m_linkPanel->edTextRs());
  connect(m_linkPanel.get(), &LinkPanel::openFailureChanged, m_exchangeMark.get(),
          &ExchangeMarkPanel::setOpenFailure);
  m_tx.setObserver([this](const ExchangeRecord& r) { exchangeObserved(r); });
  m_link.onFailureKept = [this](const std::string& status) {
    m_exchangeMark->failureKept(QString::fromStdString(status));
  };
  wireJournal();
  connect(m_mainPanel.get(), &MainPanel::displayModeChanged, m_deviceTablePanel.get(),
          &DeviceTablePanel::displayModeChanged);
  connect(m_mainPanel.get(), &MainPanel::displayModeChanged, m_groupTablePanel.get(),
          &GroupTablePanel::displayModeChanged);

  FormCreate();
  // Key preview: the window sees every key-up before the focused control.
  qApp->installEventFilter(this);
}

Form1::~Form1() {
  qApp->removeEventFilter(this);
  m_link.onFailureKept = nullptr;  // the mark goes before the link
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
  a.clearEvents = [this] {
    m_eventLogPanel->clearEvents();
    // The events to come are not kept either: the emptied memo says so again.
    if (m_journalFailed) m_eventLogPanel->mmSob()->addLine(m_journalNotice);
  };
  m_pollPanel->setAreas(std::move(a));
}

void Form1::exchangeObserved(const ExchangeRecord& r) {
  m_exchangeMark->exchanged(r, m_state.currentCommand);
}

void Form1::wireJournal() {
  EventJournal* journal = m_options.journal;
  if (!journal) return;
  connect(m_eventLogPanel.get(), &EventLogPanel::eventsShown, this, [this, journal](const QStringList& lines) {
    if (journal->append(lines, m_ctx->now(), m_linkPanel->linkText(), m_linkPanel->addressText())) {
      // Written again (the folder came back, room was made), the lines that
      // waited too: the notice goes.
      if (m_journalFailed) {
        m_exchangeMark->removeNotice(m_journalNotice);
        m_eventLogPanel->mmSob()->addLine(QString::fromUtf8("Журнал событий снова записывается: ") + journal->path());
      }
      m_journalFailed = false;
      return;
    }
    if (m_journalFailed) return;
    // Said once; the window goes on showing the events. The hint alone is
    // seen only under the mouse: the memo the engineer watches says it too.
    m_journalFailed = true;
    const QString why = journal->path() + ": " + journal->error();
    m_journalNotice = QString::fromUtf8("Журнал событий не записывается: ") + why;
    m_exchangeMark->addNotice(m_journalNotice);
    m_eventLogPanel->mmSob()->addLine(m_journalNotice);
    std::fprintf(stderr, "fire-console: cannot write the event journal %s; events are shown but not kept\n",
                 why.toUtf8().constData());
  });
}

void Form1::FormCreate() {
  m_state.cycleCommand = 33;
  m_state.cycleCommandLabel = "Stat";
}

void Form1::sbExitClick() { m_linkPanel->sbExitClick(); }

// The title bar's close button and Alt+F4 leave as Alt+X does, so a running
// loop does not go on talking to the controller behind a closed window.
void Form1::closeEvent(QCloseEvent* ev) {
  QWidget::closeEvent(ev);
  sbExitClick();
}

bool Form1::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() != QEvent::KeyRelease) return false;
  auto* w = qobject_cast<QWidget*>(obj);
  // The window may be shown inside a scrolled one (a small screen).
  if (!w || w->window() != window()) return false;
  auto* ke = static_cast<QKeyEvent*>(ev);
  if ((ke->modifiers() & Qt::AltModifier) &&
      isXKey(ke->key(), ke->nativeScanCode(), ke->nativeVirtualKey(), QGuiApplication::platformName()))
    sbExitClick();
  return true;  // no control receives key-up events
}

}  // namespace fc
