// What the engineer may do while a handler waits with the window alive: the
// connection wait of "Порт", the event read, the address search, the device
// search and the key listing. Whatever runs in between must leave the link,
// the poll and the controls as they would be without the wait.
#include <QComboBox>
#include <QTimer>
#include <functional>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/form_fixture.h"
#include "link/tcp_client.h"

namespace fc::test {

namespace {

// A loopback listener whose accept queue is full: a connect to it stays
// pending, so "Порт" waits out its whole 100 ms with the window alive.
class StalledListener {
 public:
  StalledListener() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 0);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    // Fill the queue: the next connect gets no answer to its SYN.
    for (int& fd : m_fill) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    usleep(20000);
  }
  ~StalledListener() {
    for (int fd : m_fill) ::close(fd);
    ::close(m_listen);
  }
  uint16_t port() const { return m_port; }

 private:
  int m_listen = -1;
  int m_fill[2] = {-1, -1};
  uint16_t m_port = 0;
};

// The master side of a pty; the console opens the slave as its COM device.
struct Pty {
  int master = -1;
  QString slave;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

}  // namespace

class ReentryTest : public FormFixture {
 protected:
  QString indicator() { return colorName(colorOf(ctl("edColorRS"))); }
  void choose(const QString& choice) { ctl<QComboBox>("cbNcomm")->setEditText(choice); }
  // Runs `during` at the first look at window messages of what `start` does.
  void during(std::function<void()> act, std::function<void()> start) {
    QTimer::singleShot(0, form.get(), std::move(act));
    start();
  }
  // Points "Порт" at a gateway that keeps the connect pending.
  void stallConnect() { edit("edPort")->setText(QString::number(stalled.port())); }
  // The pending connect completes now: the gateway answered late.
  void gatewayAnswers() {
    ASSERT_TRUE(form->link().tcp->startConnect("127.0.0.1", gateway->port()));
  }
  StalledListener stalled;
};

TEST_F(ReentryTest, ConnectionWaitLooksAtMessages) {
  stallConnect();
  bool ran = false;
  during([&] { ran = true; }, [&] { click("sbOnOfRs"); });
  EXPECT_TRUE(ran) << "the wait did not let the window run; the tests below prove nothing";
  EXPECT_EQ(status(), QString::fromUtf8("Нет соединения"));
  EXPECT_EQ(indicator(), "clRed");
}

// The engineer switches to a COM port while "Порт" waits for the gateway,
// and the gateway answers before the wait is over.
TEST_F(ReentryTest, ChoiceChangedToComDuringTheConnectionWait) {
  stallConnect();
  during([&] {
    choose("3");
    gatewayAnswers();
  }, [&] { click("sbOnOfRs"); });
  EXPECT_EQ(form->link().portChoice, "3");
  EXPECT_EQ(indicator(), "clRed") << "no COM port is open";
  EXPECT_FALSE(form->link().open);
  EXPECT_FALSE(form->link().tcp->active()) << "a connection nobody can close any more";
  EXPECT_NE(status(), QString::fromUtf8("Соед. установлено"));
  EXPECT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), "10");
}

// The same, and the engineer opens the COM port before the wait is over.
TEST_F(ReentryTest, ComOpenedDuringTheConnectionWaitStaysOpen) {
  Pty pty;
  ASSERT_FALSE(pty.slave.isEmpty());
  stallConnect();
  during([&] {
    choose(pty.slave);
    click("sbOnOfRs");
    gatewayAnswers();
  }, [&] { click("sbOnOfRs"); });
  EXPECT_EQ(indicator(), "clLime");
  EXPECT_NE(form->link().serial, nullptr);
  EXPECT_FALSE(form->link().tcp->active());
  EXPECT_EQ(status().toStdString(), "Порт открыт");
}

// A second click on "Порт" while the first one waits, this time at a gateway
// that answers: the link ends up open or closed, never in between.
TEST_F(ReentryTest, PortClickedAgainDuringTheConnectionWait) {
  stallConnect();
  during([&] {
    edit("edPort")->setText(QString::number(gateway->port()));
    click("sbOnOfRs");
  }, [&] { click("sbOnOfRs"); });
  const bool open = form->link().open;
  EXPECT_EQ(indicator(), open ? "clLime" : "clRed");
  EXPECT_EQ(form->link().tcp->active(), open);
  EXPECT_FALSE(form->link().tcp->connecting());
  EXPECT_EQ(status().toStdString(), open ? "Соед. установлено" : "Нет соединения");
}

}  // namespace fc::test
