#include "link_panel.h"

#include <QLineEdit>

#include "link/hex.h"
#include "port_list_view.h"
#include "window/colours.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

LinkPanel::LinkPanel(PanelContext& ctx, PollControl& poll)
    : QObject(ctx.form), m_ctx(ctx), m_poll(poll) {
  QWidget* f = ctx.form;
  QStringList choices{"TCP"};
  for (int i = 1; i <= 20; ++i) choices << QString::number(i);
  m_cbNcomm = makeControl<PortListBox>(f, "cbNcomm", 8, 16, 52, 21, choices);
  m_cbNcomm->setCurrentIndex(0);

  m_sbOnOfRs = makeSpeedButton(f, "sbOnOfRs", "Порт", "", 64, 16, 40);
  m_edColorRS = makeEdit(f, "edColorRS", " ", 108, 16, 16, 21);
  m_edColorRS->setEnabled(false);
  setColor(m_edColorRS, clRed);
  m_edTextRs = makeEdit(f, "edTextRs", "", 128, 16, 104);
  m_edTextRs->setReadOnly(true);

  m_lbIP = makeControl<QLabel>(f, "lbIP", 238, 19, 14, 16);
  m_lbIP->setText("IP");
  m_edIP = makeEdit(f, "edIP", ctx.settings.gatewayIp.c_str(), 254, 16, 98);
  m_lbPort = makeControl<QLabel>(f, "lbPort", 357, 19, 24, 16);
  m_lbPort->setText("Port");
  m_edPort = makeEdit(f, "edPort", "1001", 383, 16, 40);

  m_cbV232 = makeControl<QComboBox>(f, "cbV232", 428, 16, 66, 21);
  m_cbV232->setEditable(true);
  for (const char* s : {"9600", "19200", "38400", "57600", "115200"}) m_cbV232->addItem(s);
  m_cbV232->setEditText("19200");
  takeWheelOnlyWithFocus(m_cbNcomm);
  takeWheelOnlyWithFocus(m_cbV232);

  m_meAdrK = makeMaskEdit(f, "meAdrK", "!aa;1;_", "03", true, 620, 16, 24);

  m_sbExit = makeSpeedButton(f, "sbExit", "Выход", "Alt-X", 940, 16, 52);

  m_tiTcp = new QTimer(this);
  m_tiTcp->setObjectName("tiTcp");
  m_tiTcp->setInterval(100);

  ctx.link.transport = &m_gateway;
  ctx.link.name = "TCP";
  ctx.link.open = false;
  takeAddress();
  m_serialTransport.setSpeed(m_cbV232->currentText().toStdString());
  // The edit shows the text at the next pass of the event loop, where it would
  // be painted anyway: a serial exchange sets "O.Key" and the status handler
  // clears it straight after, and the edit must not repaint for that.
  ctx.link.onStatus = [this](const std::string&) {
    if (m_statusQueued) return;
    m_statusQueued = true;
    QMetaObject::invokeMethod(this, [this] { showStatus(); }, Qt::QueuedConnection);
  };

  ctx.link.onSerialLost = [this] {
    // As closing by the button: a running poll goes on and reports the closed port.
    closeCom();
    setIndicator(false);
  };

  connect(m_cbNcomm, &QComboBox::editTextChanged, this, [this] { cbNcommChange(); });
  // Taken by the next exchange, also while the port is open.
  connect(m_cbV232, &QComboBox::editTextChanged, this,
          [this](const QString& t) { m_serialTransport.setSpeed(t.toStdString()); });
  connect(m_meAdrK, &QLineEdit::textChanged, this, [this] { takeAddress(); });
  connect(m_sbOnOfRs, &QToolButton::clicked, this, [this] { sbOnOfRsClick(); });
  connect(m_sbExit, &QToolButton::clicked, this, [this] { sbExitClick(); });
  connect(m_tiTcp, &QTimer::timeout, this, [this] { tiTcpTimer(); });
}

void LinkPanel::takeAddress() {
  const std::string text = m_meAdrK->maskText().toStdString();
  m_ctx.link.address = HexToByte(text);
  m_ctx.link.addressWhole = isHexPair(text);
}

void LinkPanel::showStatus() {
  m_statusQueued = false;
  const QString t = QString::fromStdString(m_ctx.link.status);
  if (m_edTextRs->text() != t) m_edTextRs->setText(t);
  // The reason a port did not open goes with "Порт занят" only.
  const bool busy = m_ctx.link.status == resultText(ResultCode::PortBusy);
  const QString reason = busy ? m_openFailure : QString();
  if (reason != m_shownFailure) {
    m_shownFailure = reason;
    emit openFailureChanged(reason);
  }
}

QString LinkPanel::addressText() const { return m_meAdrK->maskText(); }

LinkPanel::~LinkPanel() {
  m_ctx.link.transport = nullptr;
  m_ctx.link.onStatus = nullptr;
  m_ctx.link.onSerialLost = nullptr;
}

void LinkPanel::setTcpTarget(const QString& ip, uint16_t port) {
  m_edIP->setText(ip);
  m_edPort->setText(QString::number(port));
}

void LinkPanel::setIndicator(bool open) {
  m_ctx.link.open = open;
  ++m_ctx.link.changes;
  setColor(m_edColorRS, open ? clLime : clRed);
}

void LinkPanel::cbNcommChange() {
  const std::string choice = m_cbNcomm->currentText().toStdString();
  if (m_ctx.link.open && choice != m_ctx.link.name) {
    setIndicator(false);
    if (!m_ctx.link.isTcp()) {
      closeCom();
      m_ctx.link.setStatus(ResultCode::PortClosed);
    } else {
      m_tcp.close();
      m_ctx.link.setStatus(ResultCode::ConnectionLost);
    }
    stopPollIfRunning();
  }
  // Closed by now unless the choice stayed as it was: the transport goes with it.
  const bool tcp = choice == "TCP";
  m_ctx.link.name = choice;
  m_ctx.link.transport = tcp ? static_cast<Transport*>(&m_gateway) : &m_serialTransport;
  for (QWidget* w : {static_cast<QWidget*>(m_lbIP), static_cast<QWidget*>(m_lbPort),
                     static_cast<QWidget*>(m_edIP), static_cast<QWidget*>(m_edPort)})
    w->setVisible(tcp);
  m_meAdrK->setMaskText(tcp ? "03" : "10");
  m_cbV232->setEditText(tcp ? "19200" : "9600");
}

void LinkPanel::sbOnOfRsClick() {
  if (m_cbNcomm->currentText() != "TCP") {
    if (!m_ctx.link.open) openCom();
    else {
      closeCom();
      m_ctx.link.setStatus(ResultCode::PortClosed);
      setIndicator(false);
    }
    return;
  }
  if (m_tcp.active()) closeTcp();
  else connectTcp();
}

void LinkPanel::openCom() {
  const std::string path = m_ctx.settings.devicePathFor(m_cbNcomm->currentText().toStdString());
  if (path.empty() || !m_serial.open(path)) {
    m_openFailure = QString::fromStdString(path.empty() ? std::string() : m_serial.openError());
    m_ctx.link.setStatus(ResultCode::PortBusy);
    // After a port that did not open either, the text is the same and tells
    // nobody: the hint must still change to this port's reason.
    if (m_ctx.link.onStatus) m_ctx.link.onStatus(m_ctx.link.status);
    emit openFailed(m_cbNcomm->currentText(), m_openFailure.isEmpty() ? QString("no device for this choice")
                                                                     : m_openFailure);
    return;
  }
  m_serialTransport.setLine(&m_serial);
  m_linkText = "COM " + m_cbNcomm->currentText().trimmed() + " (" + QString::fromStdString(path) + ")";
  m_ctx.link.setStatus(ResultCode::PortOpened);
  setIndicator(true);
}

void LinkPanel::closeCom() {
  m_serial.close();
  m_serialTransport.setLine(nullptr);
}

void LinkPanel::closeTcp() {
  m_tcp.close();
  setIndicator(false);
  m_ctx.link.setStatus(ResultCode::ConnectionLost);
  stopPollIfRunning();
}

// Only a running poll is stopped: while an event read holds tiOpros off, the
// poll stays on and the read switches the timer on again at its end.
void LinkPanel::stopPollIfRunning() {
  if (m_poll.timerEnabled()) m_poll.stopPoll();
}

void LinkPanel::connectTcp() {
  auto port = parseDecimal(m_edPort->text());
  if (!port || *port < 1 || *port > 65535) {
    m_ctx.link.setStatus(ResultCode::BadPort);
    return;
  }
  m_tcp.close();
  const unsigned attempt = ++m_connectAttempts;
  // Taken now: the fields may be edited during the wait.
  const QString ip = m_edIP->text().trimmed();
  bool started = m_tcp.startConnect(ip.toStdString(), static_cast<uint16_t>(*port));
  // Wait at most one tick of tiTcp for the connection, keeping the window alive.
  m_tiTcp->start();
  while (started && m_tiTcp->isActive() && !m_tcp.pollConnected(2)) processMessages();
  m_tiTcp->stop();
  // "Порт" clicked again during the wait connected anew, with the socket and
  // the fields of its own time: what it found stands.
  if (attempt != m_connectAttempts) return;
  // A COM port chosen during the wait ends the attempt: the socket goes, and
  // the indicator and status stay as that choice (or a port it opened) left them.
  if (!m_ctx.link.isTcp()) {
    m_tcp.close();
    return;
  }
  if (started && (m_tcp.active() || m_tcp.pollConnected(0))) {
    m_linkText = "TCP " + ip + ":" + QString::number(*port);
    m_ctx.link.setStatus(ResultCode::Connected);
    setIndicator(true);
  } else {
    m_tcp.close();
    m_ctx.link.setStatus(ResultCode::NoConnection);
  }
}

void LinkPanel::tiTcpTimer() { m_tiTcp->stop(); }

void LinkPanel::sbExitClick() {
  // Left while a handler waits for window messages: a key-file write runs to
  // its end even then (stopped halfway it leaves a mixed list), and needs the
  // port for its rest. The other loops end before their next exchange; the
  // port closes with the program right after.
  if (m_ctx.link.open && !m_ctx.link.isTcp() && !processingMessages()) closeCom();
  emit exitRequested();
}

}  // namespace fc
