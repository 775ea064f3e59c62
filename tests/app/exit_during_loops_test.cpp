// Leaving the window while a loop lets window messages in: the loop ends
// after its current exchange instead of running on behind a closed window.
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "common/form_fixture.h"
#include "common/serial_face_fixture.h"
#include "controller/identity_panel.h"
#include "poll/event_log_panel.h"
#include "sim/memory_map.h"
#include "sim/serial_face.h"
#include "window/widgets.h"

namespace fc::test {

namespace {

std::vector<sim::KeyRecord> someKeys(int n) {
  std::vector<sim::KeyRecord> keys;
  for (int i = 0; i < n; ++i) keys.push_back({{uint8_t(i), 0x01, 0x02, 0x03}, 0xC1});
  return keys;
}

struct LoopCase {
  const char* name;
  std::function<void(sim::Controller&, Form1&)> prepare;
  std::function<void(Form1&)> start;
  size_t fullRun;  // requests the loop sends when left alone, at least
  size_t cutRun;   // requests when the window is left at the first look at messages, at most
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ExitDuringLoops : public FormFixture, public ::testing::WithParamInterface<LoopCase> {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
  }
  size_t run(std::function<void()> leave = {}) {
    GetParam().prepare(*sim, *form);
    sim->clearLog();
    // Delivered at the loop's first look at window messages.
    if (leave) QTimer::singleShot(0, form.get(), leave);
    GetParam().start(*form);
    return sim->requests().size();
  }
};

TEST_P(ExitDuringLoops, EndsAfterTheCurrentExchange) {
  const size_t whole = run();
  EXPECT_GE(whole, GetParam().fullRun);
  const size_t cut = run([this] { form->sbExitClick(); });
  EXPECT_LE(cut, GetParam().cutRun) << "of " << whole;
}

// The title bar's close button (or Alt+F4) leaves the window as Alt+X does.
TEST_P(ExitDuringLoops, ClosingTheWindowEndsItToo) {
  form->show();
  QSignalSpy exits(form.get(), &Form1::exitRequested);
  const size_t cut = run([this] { form->close(); });
  EXPECT_LE(cut, GetParam().cutRun);
  EXPECT_EQ(exits.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ExitDuringLoops,
    ::testing::Values(
        LoopCase{"DeviceSearch", [](sim::Controller&, Form1&) {},
                 [](Form1& f) { f.findChild<QAbstractButton*>("sbFindAD")->click(); }, 64, 2},
        LoopCase{"KeyListing", [](sim::Controller& s, Form1&) { s.writeKeyList(someKeys(100)); },
                 [](Form1& f) { f.findChild<QAbstractButton*>("sbViewTm")->click(); }, 5, 2},
        LoopCase{"EventRead",
                 [](sim::Controller& s, Form1&) {
                   for (int i = 0; i < 64; ++i) s.appendEvent(s.eventRecord(0x19, uint8_t(i)));
                   // Slow enough that the read looks at messages after its first chunk.
                   s.setFaults({.slowByteMs = 1});
                 },
                 [](Form1& f) { f.eventLogPanel().EventRead(); }, 7, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace fc::test

namespace fc::test {

// The address search runs to FF when nobody answers (255 s over TCP), so it
// is left at its first pause rather than compared with a whole run.
TEST_F(FormFixture, LeavingEndsTheAddressSearch) {
  sim->setBusAddress(0x10);
  connectTcp();
  ctl<MaskEdit>("meAdrK")->setMaskText("04");
  for (bool closeButton : {false, true}) {
    sim->clearLog();
    if (closeButton) form->show();
    QTimer::singleShot(0, form.get(), [&] { closeButton ? (void)form->close() : form->sbExitClick(); });
    click("sbFindK");
    EXPECT_FALSE(form->identityPanel().searching()) << closeButton;
    EXPECT_LE(sim->requests().size(), 1u) << "tries after leaving, close button " << closeButton;
  }
}

}  // namespace fc::test

namespace fc::test {

// A key-file write is not cut short by leaving: stopped halfway it would
// leave the controller a list of old and new records. Over a COM port it
// must still have its port for the rest of the file.
class LeavingDuringAKeyFileWriteOverCom : public OverSerialFace<FormFixture>,
                                          public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OverSerialFace<FormFixture>::SetUp();
    sim->setBusAddress(0x10);  // the address a COM link starts with
  }
  QTemporaryDir dir;
};

TEST_P(LeavingDuringAKeyFileWriteOverCom, RunsToItsEnd) {
  const bool closeButton = GetParam();
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += "1122334455\n";  // two chunks
  ui.nextFile = dir.filePath("keys.txt");
  QFile f(ui.nextFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  if (closeButton) form->show();
  QSignalSpy exits(form.get(), &Form1::exitRequested);
  QTimer::singleShot(0, form.get(), [&] { closeButton ? (void)form->close() : form->sbExitClick(); });
  click("sbWtm");
  EXPECT_EQ(exits.count(), 1);
  EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();
  const auto end = sim->read(sim::Memory::Flash, sim::map::flKeyListEnd, 3);
  EXPECT_EQ(end[0] | end[1] << 8 | end[2] << 16, 0xE8) << "the old end pointer over a half-written list";
  EXPECT_EQ(sim->eventPointers().tabl, 0xE8u);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeavingDuringAKeyFileWriteOverCom, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "CloseButton" : "AltX"); });

}  // namespace fc::test
