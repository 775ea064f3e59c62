#pragma once
// The link row: choice of link, open/close, indicator, status, gateway
// address and port, line speed, exit.
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QTimer>

#include "link/gateway_transport.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "port_list_view.h"
#include "link/tcp_client.h"
#include "window/panel_context.h"
#include "window/poll_control.h"
#include "window/widgets.h"

namespace fc {

class LinkPanel : public QObject {
  Q_OBJECT
 public:
  LinkPanel(PanelContext& ctx, PollControl& poll);
  ~LinkPanel() override;

  void cbNcommChange();
  void sbOnOfRsClick();
  void tiTcpTimer();
  void sbExitClick();

  MaskEdit* meAdrK() const { return m_meAdrK; }
  // Points the TCP fields at a gateway (the demo controller on loopback).
  void setTcpTarget(const QString& ip, uint16_t port);
  bool isOpen() const { return m_ctx.link.open; }
  // The link last opened, as the journal names it: "TCP 10.0.0.5:1001", "COM 3 (/dev/ttyS2)".
  QString linkText() const { return m_linkText; }
  // The controller address as the engineer typed it.
  QString addressText() const;
  Edit* edTextRs() const { return m_edTextRs; }
  TcpClient& tcpClient() { return m_tcp; }
  const SerialTransport& serialTransport() const { return m_serialTransport; }

 signals:
  void exitRequested();
  // The system's reason while the status says a port did not open; empty otherwise.
  void openFailureChanged(const QString& reason);
  // Each failed open of a serial port: the link choice and the system's reason.
  void openFailed(const QString& choice, const QString& reason);

 private:
  void setIndicator(bool open);
  void closeCom();
  void openCom();
  void connectTcp();
  void closeTcp();
  void stopPollIfRunning();
  void showStatus();
  // The controller address from meAdrK, and whether it is typed in full.
  void takeAddress();

  PanelContext& m_ctx;
  PollControl& m_poll;
  PlatformSerialLine m_serial;
  TcpClient m_tcp;
  SerialTransport m_serialTransport;
  GatewayTransport m_gateway{m_tcp};
  PortListBox* m_cbNcomm;
  QComboBox* m_cbV232;
  SpeedButton* m_sbOnOfRs;
  Edit* m_edColorRS;
  Edit* m_edTextRs;
  QString m_openFailure;  // the system's reason the last port open failed
  QString m_shownFailure;  // what openFailureChanged last told
  QLabel* m_lbIP;
  Edit* m_edIP;
  QLabel* m_lbPort;
  Edit* m_edPort;
  MaskEdit* m_meAdrK;
  SpeedButton* m_sbExit;
  QTimer* m_tiTcp;
  bool m_statusQueued = false;
  QString m_linkText;
  unsigned m_connectAttempts = 0;  // a connect started inside another's wait outdates it
};

}  // namespace fc
