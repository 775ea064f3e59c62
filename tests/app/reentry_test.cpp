// What the engineer may do while a handler waits with the window alive: the
// connection wait of "Порт", the event read, the address search, the device
// search and the key listing. Whatever runs in between must leave the link,
// the poll and the controls as they would be without the wait.
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/form_fixture.h"
#include "common/pty_pair.h"
#include "link/tcp_client.h"
#include "poll/event_log_panel.h"
#include "controller/identity_panel.h"
#include "controller/link_panel.h"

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


}  // namespace

class ReentryTest : public FormFixture {
 public:
  using FormFixture::click;
  using FormFixture::ctl;
  using FormFixture::edit;
  using FormFixture::form;
  using FormFixture::sim;
  using FormFixture::ui;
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
    ASSERT_TRUE(form->linkPanel().tcpClient().startConnect("127.0.0.1", gateway->port()));
  }
  StalledListener stalled;
  QTemporaryDir keyFile;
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
  EXPECT_EQ(form->link().name, "3");
  EXPECT_FALSE(form->link().isTcp());
  EXPECT_EQ(indicator(), "clRed") << "no COM port is open";
  EXPECT_FALSE(form->link().open);
  EXPECT_FALSE(form->linkPanel().tcpClient().active()) << "a connection nobody can close any more";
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
  EXPECT_NE(form->linkPanel().serialTransport().line(), nullptr);
  EXPECT_FALSE(form->linkPanel().tcpClient().active());
  EXPECT_EQ(status().toStdString(), "Порт открыт");
}

// The engineer edits the gateway fields while "Порт" waits: the link the
// journal names is the one the click was made to.
TEST_F(ReentryTest, GatewayFieldsEditedDuringTheConnectionWait) {
  stallConnect();
  const QString port = edit("edPort")->text();
  during([&] {
    edit("edIP")->setText("localhost");
    edit("edPort")->setText("1001");
    gatewayAnswers();
  }, [&] { click("sbOnOfRs"); });
  ASSERT_TRUE(form->link().open) << status().toStdString();
  EXPECT_EQ(form->linkPanel().linkText().toStdString(), "TCP 127.0.0.1:" + port.toStdString());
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
  EXPECT_EQ(form->linkPanel().tcpClient().active(), open);
  EXPECT_FALSE(form->linkPanel().tcpClient().connecting());
  EXPECT_EQ(status().toStdString(), open ? "Соед. установлено" : "Нет соединения");
  // The journal names the gateway the events come from: the one the second
  // click reached, not the one the first click was still waiting for.
  if (open) {
    EXPECT_EQ(form->linkPanel().linkText().toStdString(), "TCP 127.0.0.1:" + std::to_string(gateway->port()));
  }
}

}  // namespace fc::test

namespace fc::test {

// The link goes while "ПоискК" runs: the search ends there. It must not go on
// trying addresses on a closed link (a click on "ПоискК" can no longer stop
// it then), nor overwrite the address the new link choice set.
struct SearchLinkCase {
  const char* name;
  std::function<void(ReentryTest&)> firstPause;  // after the first try
  const char* addressAfter;
};
void PrintTo(const SearchLinkCase& c, std::ostream* os) { *os << c.name; }

class AddressSearchLinkChange : public ReentryTest, public ::testing::WithParamInterface<SearchLinkCase> {};

TEST_P(AddressSearchLinkChange, EndsTheSearch) {
  sim->setBusAddress(0x10);
  connectTcp();
  ctl<MaskEdit>("meAdrK")->setMaskText("04");
  sim->clearLog();
  during([&] { GetParam().firstPause(*this); }, [&] { click("sbFindK"); });
  EXPECT_FALSE(form->identityPanel().searching());
  EXPECT_EQ(sim->requests().size(), 1u) << "tries after the link went";
  EXPECT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), GetParam().addressAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressSearchLinkChange,
    ::testing::Values(
        SearchLinkCase{"ChoiceChangedToCom", [](ReentryTest& t) { t.choose("3"); }, "10"},
        SearchLinkCase{"ClosedByPort", [](ReentryTest& t) { t.click("sbOnOfRs"); }, "04"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace fc::test

namespace fc::test {

// While a loop looks at window messages the engineer closes the link and
// opens it again at another gateway. The loop must not go on there: the
// other controller would get the rest of a search, of a listing, the
// mark-read write of events it never had, or the tail of a key file.
struct MovedLinkCase {
  const char* name;
  std::function<void(ReentryTest&)> prepare;
  std::function<void(ReentryTest&)> start;
};
void PrintTo(const MovedLinkCase& c, std::ostream* os) { *os << c.name; }

class LoopOnAMovedLink : public ReentryTest, public ::testing::WithParamInterface<MovedLinkCase> {
 protected:
  void SetUp() override {
    ReentryTest::SetUp();
    other = std::make_unique<sim::Controller>();
    otherGateway = std::make_unique<sim::Gateway>(*other);
    ASSERT_TRUE(otherGateway->start(0));
    other->setBusAddress(0x05);  // the address search would find it at its next try
  }
  void TearDown() override {
    ReentryTest::TearDown();
    otherGateway->stop();
  }
  std::unique_ptr<sim::Controller> other;
  std::unique_ptr<sim::Gateway> otherGateway;
};

TEST_P(LoopOnAMovedLink, SendsNothingOnTheNewLink) {
  connectTcp();
  GetParam().prepare(*this);
  during([&] {
    click("sbOnOfRs");
    edit("edPort")->setText(QString::number(otherGateway->port()));
    click("sbOnOfRs");
    ASSERT_TRUE(form->link().open);
  }, [&] { GetParam().start(*this); });
  EXPECT_TRUE(other->requests().empty()) << other->requests().size() << " requests to the other controller";
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopOnAMovedLink,
    ::testing::Values(
        MovedLinkCase{"AddressSearch",
                      [](ReentryTest& t) {
                        t.sim->setBusAddress(0x10);
                        t.ctl<MaskEdit>("meAdrK")->setMaskText("04");
                      },
                      [](ReentryTest& t) { t.click("sbFindK"); }},
        MovedLinkCase{"DeviceSearch", [](ReentryTest&) {}, [](ReentryTest& t) { t.click("sbFindAD"); }},
        MovedLinkCase{"KeyListing",
                      [](ReentryTest& t) {
                        std::vector<sim::KeyRecord> keys;
                        for (int i = 0; i < 100; ++i) keys.push_back({{uint8_t(i), 1, 2, 3}, 0xC1});
                        t.sim->writeKeyList(keys);
                      },
                      [](ReentryTest& t) { t.click("sbViewTm"); }},
        MovedLinkCase{"KeyFileWrite",
                      [](ReentryTest& t) {
                        QString text;
                        for (int i = 0; i < 100; ++i) text += QString("%1010203C1\n").arg(i % 256, 2, 16, QChar('0'));
                        t.ui.nextFile = t.keyFile.filePath("keys.txt");
                        QFile f(t.ui.nextFile);
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        f.write(text.toLatin1());
                      },
                      [](ReentryTest& t) { t.click("sbWtm"); }},
        MovedLinkCase{"EventRead",
                      [](ReentryTest& t) {
                        for (int i = 0; i < 64; ++i) t.sim->appendEvent(t.sim->eventRecord(0x19, uint8_t(i)));
                        // Slow enough that the read looks at messages after its first chunk.
                        t.sim->setFaults({.slowByteMs = 1});
                      },
                      [](ReentryTest& t) { t.form->eventLogPanel().EventRead(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace fc::test
