#include "poll_cycle_panel.h"

#include <QScopedValueRollback>

#include "devices/device_address.h"
#include "window/colours.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr int kX = 312;
constexpr int kRow1Y = 128, kRow2Y = 149, kRowH = 19;
// A timer at interval 0 never fires; a Qt timer would fire all the time. So
// it stays active (that is what "enabled" means) at a long interval whose
// ticks are dropped.
constexpr int kSilentMs = 3600 * 1000;

}  // namespace

PollCyclePanel::PollCyclePanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  m_tiOpros = new QTimer(this);
  m_tiOpros->setObjectName("tiOpros");
  m_tiOpros->setInterval(m_interval);

  m_sbOnOfCycle = makeSpeedButton(f, "sbOnOfCycle", "Цикл", "", kX, kRow1Y, 36, kRowH);
  m_edTcyc = makeEdit(f, "edTcyc", "1000", kX + 38, kRow1Y, 33, kRowH);
  m_edTcyc->setMaxLength(4);
  m_lbCmdCyc = makeControl<QLabel>(f, "lbCmdCyc", kX + 74, kRow1Y + 2, 28, 15);
  m_lbCmdCyc->setText("Stat");
  m_lbCmdCyc->hide();
  m_sbOnOfOpros = makeSpeedButton(f, "sbOnOfOpros", "Опрос К", "", kX, kRow2Y, 50, kRowH);
  m_edTopr = makeEdit(f, "edTopr", "500", kX + 52, kRow2Y, 49, kRowH);
  m_edTopr->setMaxLength(4);
  setColor(m_edTcyc, clWindow);
  setColor(m_edTopr, clWindow);

  connect(m_sbOnOfCycle, &QToolButton::clicked, this, [this] { sbOnOfCycleClick(); });
  connect(m_sbOnOfOpros, &QToolButton::clicked, this, [this] { sbOnOfOprosClick(); });
  connect(m_edTcyc, &QLineEdit::textChanged, this, [this] { edTcycChange(); });
  connect(m_edTopr, &QLineEdit::textChanged, this, [this] { edToprChange(); });
  connect(m_tiOpros, &QTimer::timeout, this, [this] {
    if (m_interval > 0) tiOprosTimer();
  });
}

bool PollCyclePanel::cycleOn() const { return colorOf(m_edTcyc) == clLime; }
bool PollCyclePanel::pollOn() const { return colorOf(m_edTopr) == clLime; }

void PollCyclePanel::setTimerEnabled(bool on) {
  if (!on)
    m_tiOpros->stop();
  else if (!m_tiOpros->isActive())
    m_tiOpros->start();
}

void PollCyclePanel::setTimerInterval(int ms) {
  m_interval = pollIntervalOf(ms);
  m_tiOpros->setInterval(m_interval > 0 ? m_interval : kSilentMs);
}

std::optional<int> PollCyclePanel::readOnce(const QString& text, ConversionNotice& notice) {
  const auto v = parseDecimal(text);
  if (v)
    notice.clear();
  else if (notice.shouldReport(text.toStdString()))
    m_ctx.ui.message(m_ctx.form, notANumberText(text));
  return v;
}

std::optional<int> PollCyclePanel::intervalIn(Edit* e, ConversionNotice& notice) {
  return readOnce(e->text(), notice);
}

void PollCyclePanel::stopPoll() {
  if (cycleOn()) m_lbCmdCyc->hide();
  setColor(m_edTcyc, clWindow);
  setColor(m_edTopr, clWindow);
  setTimerEnabled(false);
}

// A bad interval keeps the one the timer has; the mode still goes on, so the
// lime edit never shows a mode whose timer is off.
void PollCyclePanel::sbOnOfCycleClick() {
  if (cycleOn()) {
    setColor(m_edTcyc, clWindow);
    setTimerEnabled(false);
    m_lbCmdCyc->hide();
    return;
  }
  setColor(m_edTcyc, clLime);
  setColor(m_edTopr, clWindow);
  if (const auto ms = intervalIn(m_edTcyc, m_tcycNotice)) setTimerInterval(*ms);
  setTimerEnabled(true);
  m_lbCmdCyc->show();
}

void PollCyclePanel::sbOnOfOprosClick() {
  if (pollOn()) {
    setColor(m_edTopr, clWindow);
    setTimerEnabled(false);
    return;
  }
  setColor(m_edTcyc, clWindow);
  setColor(m_edTopr, clLime);
  if (const auto ms = intervalIn(m_edTopr, m_toprNotice)) setTimerInterval(*ms);
  setTimerEnabled(true);
  if (m_areas.clearEvents) m_areas.clearEvents();
}

void PollCyclePanel::edTcycChange() {
  if (const auto ms = intervalIn(m_edTcyc, m_tcycNotice)) setTimerInterval(*ms);
}

void PollCyclePanel::edToprChange() {
  if (const auto ms = intervalIn(m_edTopr, m_toprNotice)) setTimerInterval(*ms);
}

std::optional<uint8_t> PollCyclePanel::cycleDeviceIndex() {
  const auto n = readOnce(m_areas.deviceText ? m_areas.deviceText() : QString(), m_deviceNotice);
  if (!n) return std::nullopt;
  return deviceIndexOf(*n);
}

void PollCyclePanel::tiOprosTimer() {
  // Inside a handler that waits for messages the tick waits for the next
  // interval rather than mix its exchanges in, unless that handler lets the
  // poll run (the key listing and the key-file write: their next exchange
  // does not depend on what a tick leaves behind).
  if (m_inTick || pollTicksHeld()) return;
  const QScopedValueRollback inTick(m_inTick, true);
  bool goOn = true;
  if (cycleOn()) deviceCyclePart(goOn);
  if (goOn && pollOn()) controllerPollTick(m_ctx.tx, m_areas.poll);
}

void PollCyclePanel::deviceCyclePart(bool& goOn) {
  m_lbCmdCyc->setText(QString::fromStdString(m_ctx.state.cycleCommandLabel));
  DeviceCycleHooks hooks;
  hooks.deviceIndex = [this] { return cycleDeviceIndex(); };
  hooks.showReply = [this](uint8_t code) {
    if (m_areas.showReply) m_areas.showReply(code);
  };
  hooks.showKey = [this](const std::string& key) {
    if (m_areas.showKey) m_areas.showKey(QString::fromStdString(key));
  };
  hooks.ownKey = [this](const std::string& key) {
    return keyAccepted(key, m_ctx.settings.acceptedKeyNumbers);
  };
  goOn = pollPartFollows(deviceCycleTick(m_ctx.tx, hooks));
}

}  // namespace fc
