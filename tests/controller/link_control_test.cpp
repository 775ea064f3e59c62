// Opening and closing the link, the defaults that go with each kind of link.
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include <QAbstractItemView>

#include "common/form_fixture.h"
#include "controller/port_list_view.h"
#include "common/pty_pair.h"
#include "controller/link_panel.h"
#include "link/tcp_client.h"
#include "window/widgets.h"

namespace fc::test {

namespace {


// A loopback port with nothing listening on it.
uint16_t closedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

class LinkControlTest : public FormFixture {
 protected:
  void choose(const QString& choice) { ctl<QComboBox>("cbNcomm")->setEditText(choice); }
  QString indicator() { return colorName(colorOf(ctl("edColorRS"))); }
  void SetUp() override {
    FormFixture::SetUp();
    pollOn();
  }
  // The controller poll switched on, at an interval of 0: enabled, never ticking.
  void pollOn() {
    edit("edTopr")->setText("0");
    if (!pollRunning()) click("sbOnOfOpros");
  }
  bool pollRunning() {
    return form->pollPanel().timerEnabled() && colorOf(edit("edTopr")) == clLime;
  }
};

TEST_F(LinkControlTest, DevicesPresentFollowTheComNumbersAndOpeningTheListFindsNewOnes) {
  auto* box = dynamic_cast<PortListBox*>(ctl<QComboBox>("cbNcomm"));
  ASSERT_NE(box, nullptr);
  std::vector<std::string> devices = {"/dev/serial/by-id/usb-Maker_USB_RS485_Converter_A10KX3QZ-if00-port0"};
  box->setFinder([&devices] { return devices; });
  box->refreshDevices();
  ASSERT_EQ(box->count(), 22);
  EXPECT_EQ(box->itemText(20), "20");
  EXPECT_EQ(box->itemText(21), QString::fromStdString(devices[0]));
  EXPECT_GE(box->view()->minimumWidth(), box->fontMetrics().horizontalAdvance(box->itemText(21)));
  EXPECT_GE(box->maxVisibleItems(), box->count()) << "the devices stand last and must show without scrolling";

  // An adapter plugged in meanwhile: the list has it when it opens, and the
  // choice, with the address and speed typed for it, stays.
  choose("3");
  edit("meAdrK")->setText("21");
  devices.push_back("/dev/ttyUSB0");
  box->showPopup();
  box->hidePopup();
  ASSERT_EQ(box->count(), 23);
  EXPECT_EQ(box->itemText(22), "/dev/ttyUSB0");
  EXPECT_EQ(box->currentText(), "3");
  EXPECT_EQ(edit("meAdrK")->text(), "21");
  EXPECT_EQ(ctl<QComboBox>("cbV232")->currentText(), "9600");

  devices.clear();
  box->refreshDevices();
  EXPECT_EQ(box->count(), 21);
  EXPECT_EQ(box->currentText(), "3");
}

TEST_F(LinkControlTest, ChoiceSetsTheDefaultsOfItsKindOfLink) {
  struct Case { const char* choice; bool tcpFields; const char* address; const char* speed; };
  const Case cases[] = {{"1", false, "10", "9600"}, {"TCP", true, "03", "19200"},
                        {"5", false, "10", "9600"}, {"7", false, "10", "9600"},
                        {"TCP", true, "03", "19200"}};
  for (const auto& c : cases) {
    if (c.choice == std::string("7")) ctl<MaskEdit>("meAdrK")->setMaskText("2A");
    choose(c.choice);
    EXPECT_EQ(form->link().name, c.choice);
    EXPECT_EQ(form->link().isTcp(), c.tcpFields) << c.choice;
    for (const char* n : {"lbIP", "edIP", "lbPort", "edPort"})
      EXPECT_EQ(ctl(n)->isHidden(), !c.tcpFields) << n << " for " << c.choice;
    EXPECT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), c.address) << c.choice;
    EXPECT_EQ(ctl<QComboBox>("cbV232")->currentText(), c.speed) << c.choice;
    EXPECT_EQ(form->linkPanel().serialTransport().speed(), std::stoi(c.speed)) << c.choice;
  }
}

TEST_F(LinkControlTest, MissingComDeviceIsBusyWithTheReasonInTheHint) {
  choose("/dev/no-such-serial-device");
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт занят"));
  EXPECT_EQ(indicator(), "clRed");
  EXPECT_EQ(edit("edTextRs")->toolTip(),
            QString::fromStdString(std::string("/dev/no-such-serial-device: ") +
                                   std::strerror(ENOENT)));
  // The reason goes with that status only.
  Pty pty;
  choose(pty.slave);
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт открыт"));
  EXPECT_FALSE(edit("edTextRs")->toolTip().contains("no-such-serial-device"))
      << edit("edTextRs")->toolTip().toStdString();
}

// The status text stays "Порт занят" from one failed port to the next: the
// hint must still tell the reason of the port tried last.
TEST_F(LinkControlTest, NextPortThatDoesNotOpenGivesItsOwnReason) {
  choose("/dev/no-such-serial-device");
  click("sbOnOfRs");
  ASSERT_EQ(status(), QString::fromUtf8("Порт занят"));
  choose("/dev/no-such-serial-device-2");
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт занят"));
  EXPECT_EQ(edit("edTextRs")->toolTip(),
            QString::fromStdString(std::string("/dev/no-such-serial-device-2: ") + std::strerror(ENOENT)));
}

TEST_F(LinkControlTest, ComOpensAndClosesOnAPty) {
  Pty pty;
  ASSERT_FALSE(pty.slave.isEmpty());
  choose(pty.slave);
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт открыт"));
  EXPECT_EQ(indicator(), "clLime");
  EXPECT_NE(form->linkPanel().serialTransport().line(), nullptr);
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт закрыт"));
  EXPECT_EQ(indicator(), "clRed");
  EXPECT_TRUE(pollRunning()) << "closing a COM link by the button leaves the poll running";
}

TEST_F(LinkControlTest, ChangingTheChoiceWhileOpenClosesTheLink) {
  Pty pty;
  choose(pty.slave);
  click("sbOnOfRs");
  ASSERT_TRUE(form->link().open);
  choose("5");
  EXPECT_EQ(status(), QString::fromUtf8("Порт закрыт"));
  EXPECT_EQ(indicator(), "clRed");
  EXPECT_EQ(form->linkPanel().serialTransport().line(), nullptr);
  EXPECT_FALSE(pollRunning());
  EXPECT_EQ(colorName(colorOf(edit("edTopr"))), "clWindow");

  pollOn();
  choose("TCP");
  connectTcp();
  choose("3");
  EXPECT_EQ(status(), QString::fromUtf8("Соед. разорвано"));
  EXPECT_EQ(indicator(), "clRed");
  EXPECT_FALSE(form->linkPanel().tcpClient().active());
  EXPECT_FALSE(pollRunning());
}

TEST_F(LinkControlTest, TcpConnectsToTheGatewayAndCloses) {
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Соед. установлено"));
  EXPECT_EQ(indicator(), "clLime");
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Соед. разорвано"));
  EXPECT_EQ(indicator(), "clRed");
  EXPECT_FALSE(pollRunning()) << "closing a TCP link stops the poll";
  EXPECT_EQ(colorName(colorOf(edit("edTopr"))), "clWindow");

  // A poll whose timer an event read holds off is left alone.
  pollOn();
  form->pollPanel().setTimerEnabled(false);
  connectTcp();
  click("sbOnOfRs");
  EXPECT_EQ(colorName(colorOf(edit("edTopr"))), "clLime");
}

using LinkPollStop = FormFixture;

TEST_F(LinkPollStop, ClosingTcpStopsThePollAndClearsItsIntervalColour) {
  auto* edTopr = edit("edTopr");
  QTimer* poll = form->pollPanel().tiOpros();
  struct Case { bool running; const char* colourAfter; };
  for (const Case c : {Case{true, "clWindow"}, Case{false, "clYellow"}}) {
    connectTcp();
    setColor(edTopr, clYellow);
    if (c.running) poll->start(3600000);
    click("sbOnOfRs");
    EXPECT_FALSE(poll->isActive());
    EXPECT_EQ(colorName(colorOf(edTopr)), c.colourAfter) << "poll running: " << c.running;
  }
  // A change of the link choice while open does the same.
  connectTcp();
  setColor(edTopr, clYellow);
  poll->start(3600000);
  ctl<QComboBox>("cbNcomm")->setEditText("2");
  EXPECT_FALSE(poll->isActive());
  EXPECT_EQ(colorName(colorOf(edTopr)), "clWindow");
}

// A serial exchange says "O.Key" and its handler clears it at once: the edit
// must not change (and repaint) for that, and must show the last text of all.
TEST_F(LinkControlTest, StatusEditShowsOnlyTheLastTextOfAHandler) {
  QSignalSpy changes(edit("edTextRs"), &QLineEdit::textChanged);
  form->link().setStatus("O.Key");
  form->link().setStatus("");
  QCoreApplication::processEvents();
  EXPECT_EQ(changes.count(), 0);
  form->link().setStatus(ResultCode::NoReply);
  form->link().setStatus(ResultCode::BadChecksum);
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(LinkControlTest, TcpWithoutAGatewayGivesNoConnection) {
  edit("edPort")->setText(QString::number(closedLoopbackPort()));
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Нет соединения"));
  EXPECT_EQ(indicator(), "clRed");
}

TEST_F(LinkControlTest, PortThatIsNotANumberMakesNoAttempt) {
  for (const char* bad : {"10x1", "", "70000", "0"}) {
    edit("edPort")->setText(bad);
    click("sbOnOfRs");
    EXPECT_EQ(status(), QString::fromUtf8("Неверный порт")) << bad;
    EXPECT_EQ(indicator(), "clRed");
  }
  EXPECT_TRUE(sim->requests().empty());
}

// The speed box is read for every exchange, also while the port is open; a
// text that is no number ends the exchange before a byte goes out.
TEST_F(LinkControlTest, SpeedChangedWhileOpenTakesEffectAtTheNextExchange) {
  Pty pty;
  choose(pty.slave);
  click("sbOnOfRs");
  ASSERT_EQ(indicator(), "clLime");
  auto* line = dynamic_cast<const PosixSerialLine*>(form->linkPanel().serialTransport().line());
  ASSERT_NE(line, nullptr);
  auto lineSpeed = [&] {
    termios tio{};
    EXPECT_EQ(::tcgetattr(line->fd(), &tio), 0);
    return ::cfgetospeed(&tio);
  };
  // Whatever reached the far end since the last call.
  auto drained = [&] {
    size_t n = 0;
    uint8_t buf[64];
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 50) == 1) {
      const ssize_t r = ::read(pty.master, buf, sizeof buf);
      if (r <= 0) break;
      n += size_t(r);
    }
    return n;
  };
  struct Case { const char* speed; speed_t constant; };
  for (const Case& c : {Case{"38400", B38400}, Case{"9600", B9600}, Case{"115200", B115200}}) {
    ctl<QComboBox>("cbV232")->setEditText(c.speed);
    click("sbStatus");
    EXPECT_EQ(status(), QString::fromUtf8("Нет ответа")) << c.speed;
    EXPECT_EQ(lineSpeed(), c.constant) << c.speed;
    EXPECT_GT(drained(), 0u) << c.speed;
  }
  for (const char* bad : {"96OO", "", "-9600"}) {
    ctl<QComboBox>("cbV232")->setEditText(bad);
    click("sbStatus");
    EXPECT_EQ(status(), QString::fromUtf8("Неверная скорость")) << bad;
    EXPECT_EQ(drained(), 0u) << "a byte went out at speed \"" << bad << "\"";
    EXPECT_EQ(lineSpeed(), B115200) << "the line keeps the speed it had";
  }
  EXPECT_EQ(indicator(), "clLime");
}

TEST_F(LinkControlTest, ExchangesOnAClosedLinkReport) {
  click("sbStatus");
  EXPECT_EQ(status(), QString()) << "TCP with the indicator red leaves the status as it was";
  choose("4");
  click("sbStatus");
  EXPECT_EQ(status(), QString::fromUtf8("Порт закрыт"));
}

TEST_F(LinkControlTest, VanishedDeviceClosesTheLinkAndPortOpensItAgain) {
  // The device node is a link, as a udev name is: the adapter comes back under the same name.
  QTemporaryDir dir;
  const QString node = dir.filePath("ttyFC");
  auto pty = std::make_unique<Pty>();
  ASSERT_EQ(::symlink(pty->slave.toLocal8Bit().constData(), node.toLocal8Bit().constData()), 0);
  choose(node);
  click("sbOnOfRs");
  ASSERT_EQ(indicator(), "clLime");

  pty.reset();  // unplugged
  for (int i = 0; i < 2; ++i) {
    click("sbStatus");
    EXPECT_EQ(status(), QString::fromUtf8("Порт закрыт")) << "exchange " << i;
    EXPECT_EQ(indicator(), "clRed");
    EXPECT_FALSE(form->link().open);
    EXPECT_EQ(form->linkPanel().serialTransport().line(), nullptr);
  }
  EXPECT_TRUE(pollRunning()) << "as when the button closes the port, the poll goes on";

  Pty back;
  ASSERT_EQ(::unlink(node.toLocal8Bit().constData()), 0);
  ASSERT_EQ(::symlink(back.slave.toLocal8Bit().constData(), node.toLocal8Bit().constData()), 0);
  click("sbOnOfRs");
  EXPECT_EQ(status(), QString::fromUtf8("Порт открыт"));
  EXPECT_EQ(indicator(), "clLime");
  EXPECT_NE(form->linkPanel().serialTransport().line(), nullptr);
}

TEST_F(LinkControlTest, ExitClosesAnOpenComPort) {
  Pty pty;
  choose(pty.slave);
  click("sbOnOfRs");
  ASSERT_TRUE(form->link().open);
  click("sbExit");
  EXPECT_EQ(form->linkPanel().serialTransport().line(), nullptr);
}

}  // namespace fc::test

namespace fc::test {

namespace {

// One notch of the wheel with the pointer over the control, as a real one
// arrives: at the control under the pointer, whatever has the focus.
void wheelOver(QWidget* w, int notches) {
  const QPoint at = w->rect().center();
  QWheelEvent ev(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&ev);  // from the window system: it gives the focus, and goes up when ignored
  QApplication::sendEvent(w, &ev);
}

}  // namespace

using LinkWheel = FormFixture;

// Scrolling past the link row must not change the link: a turn of the wheel
// over the link box closed an open link and reset the address and speed, and
// one over the speed box changed the speed of the open line. Chosen with the
// keys or the mouse, the boxes still take the wheel once they have the focus.
TEST_F(LinkWheel, TheLinkBoxesTakeTheWheelOnlyWithTheFocus) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  connectTcp();
  auto* link = ctl<QComboBox>("cbNcomm");
  auto* speed = ctl<QComboBox>("cbV232");
  speed->setCurrentIndex(1);  // "19200" as chosen from the list, which the wheel steps from
  ctl("edKolTm")->setFocus();
  for (int notches : {-1, 1, -3}) {
    wheelOver(link, notches);
    wheelOver(speed, notches);
    EXPECT_EQ(link->currentText(), "TCP") << notches;
    EXPECT_EQ(speed->currentText(), "19200") << notches;
    EXPECT_TRUE(form->link().open) << notches << ": " << status().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), ctl("edKolTm")) << notches << ": the wheel took the focus";
  }
  speed->setFocus(Qt::TabFocusReason);
  wheelOver(speed, -1);
  EXPECT_EQ(speed->currentText(), "38400");
  link->setFocus(Qt::TabFocusReason);
  wheelOver(link, -1);
  EXPECT_EQ(link->currentText(), "1");
  EXPECT_FALSE(form->link().open);
}

}  // namespace fc::test

namespace fc::test {
namespace {

// A controller address with an empty place (half typed, or a digit deleted to
// be typed over) would read as another controller's address on the bus: no
// command goes out to it, neither from a button nor from a poll tick.
using HalfTypedAddress = FormFixture;

TEST_F(HalfTypedAddress, SendsNothingAndSaysWhy) {
  connectTcp();
  auto* address = ctl<MaskEdit>("meAdrK");
  const auto sent = [this] {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : sim->requests()) out.emplace_back(f.begin(), f.end() - 1);
    return out;
  };
  for (const char* text : {"0 ", " 3", "  "}) {
    address->setMaskText("03");
    click("btFire");
    ASSERT_EQ(status(), "");
    sim->clearLog();
    address->setMaskText(QString::fromLatin1(text));
    ASSERT_EQ(address->maskText(), QString::fromLatin1(text));
    click("btFire");
    click("sbGoApt");
    click("Button2");
    form->pollPanel().sbOnOfOprosClick();
    form->pollPanel().tiOprosTimer();
    form->pollPanel().sbOnOfOprosClick();
    EXPECT_TRUE(sent().empty()) << text;
    EXPECT_EQ(status(), QString::fromUtf8("Ош: АдрК")) << text;
  }
  address->setMaskText("03");
  sim->clearLog();
  click("btFire");
  EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{{0x03, 3, 26, 0x03}}));
  EXPECT_EQ(status(), "");
}

}  // namespace
}  // namespace fc::test
