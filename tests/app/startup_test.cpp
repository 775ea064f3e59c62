// The window as it starts, the keys it handles and the window-wide controls.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>

#include "common/form_fixture.h"
#include "link/hex.h"
#include "poll/event_help.h"
#include "app/main_panel.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

using StartupTest = FormFixture;

TEST_F(StartupTest, StartsClosedOnTcpWithTheDefaults) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8(" Vezida Vuv,СкдQ. Контр.Q3,Q5. v35"));
  EXPECT_EQ(form->size(), QSize(1005, 685));
  // Equal limits fix the size, so the window cannot be resized by its borders; the missing
  // maximize hint closes the other way.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(ctl<QComboBox>("cbNcomm")->currentText(), "TCP");
  EXPECT_EQ(ctl<QComboBox>("cbV232")->currentText(), "19200");
  EXPECT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), "03");
  EXPECT_EQ(colorName(colorOf(ctl("edColorRS"))), "clRed");
  EXPECT_FALSE(ctl("edColorRS")->isEnabled());
  // isHidden() tells a control's own state; isVisible() would also be false whenever the window
  // around it is not shown.
  EXPECT_FALSE(ctl("edIP")->isHidden());
  EXPECT_FALSE(ctl("edPort")->isHidden());
  EXPECT_FALSE(form->link().open);
  EXPECT_EQ(form->state().cycleCommand, 33);
  EXPECT_EQ(form->state().cycleCommandLabel, "Stat");
  auto* st = ctl<StringGrid>("sgStatData");
  EXPECT_EQ(st->cell(1, 0), QString::fromUtf8("тр0 - g a k s"));
  EXPECT_EQ(st->columnWidth(1), 67);
  EXPECT_EQ(st->columnWidth(0), 17);
  EXPECT_TRUE(ctl("Memo1")->isHidden());
  EXPECT_TRUE(ctl("Memo2")->isHidden());
  EXPECT_EQ(ctl<QAbstractButton>("sbHexTxt")->text(), "txt");
  EXPECT_EQ(ctl<QAbstractButton>("sbExit")->toolTip(), "Alt-X");
}

// A plain TEST, because the settings have to be in the options before the form is constructed.
// Only the IP is set here, so the port checked below is a default.
TEST(StartupPlain, GatewayFieldsStartFromTheSettings) {
  FormOptions fo;
  fo.settings.gatewayIp = "10.1.2.3";
  Form1 plain(std::move(fo));
  EXPECT_EQ(plain.findChild<QLineEdit*>("edPort")->text(), "1001");
  EXPECT_EQ(plain.findChild<QLineEdit*>("edIP")->text(), "10.1.2.3");
}

// The window keeps its place where it fits; on a smaller screen it moves so
// that all of it is on the screen, or at least its top left corner.
TEST(Placement, TheWindowStaysOnTheAvailableArea) {
  const QSize frame(1013, 717);  // the window with a title bar and borders
  struct Case {
    const char* what;
    QRect available;
    QPoint at;
  };
  // The wanted place is 198,112. The frame is the form's 1005 x 685 plus 8 and 32, so its bottom
  // would come to 112 + 717 = 829: that fits in 1040, but 728 leaves only 728 - 717 = 11. With the
  // panel on top the bottom allows 768 - 717 = 51, which is above the area, so its top edge at 120
  // wins. At 960 x 540 neither side fits and the corner goes to 0,0. On the left screen the right
  // edge is at 0, which gives x = 0 - 1013 = -1280 + 267.
  for (const Case& c : {Case{"full HD", {0, 0, 1920, 1040}, {198, 112}},
                        Case{"1366 x 768 with a panel", {0, 0, 1366, 728}, {198, 11}},
                        Case{"a panel on top", {0, 120, 1366, 648}, {198, 120}},
                        Case{"a scaled laptop, too small", {0, 0, 960, 540}, {0, 0}},
                        Case{"a second screen on the left", {-1280, 0, 1280, 1024}, {-1280 + 267, 112}}}) {
    EXPECT_EQ(fittedPosition({198, 112}, frame, c.available), c.at) << c.what;
  }
}

TEST_F(StartupTest, HelpMemosHoldTheirTextsAndToggle) {
  auto* m1 = ctl<Memo>("Memo1");
  auto* m2 = ctl<Memo>("Memo2");
  ASSERT_EQ(m1->lines().size(), 8);
  ASSERT_EQ(m2->lines().size(), 9);
  EXPECT_TRUE(m1->isReadOnly());
  EXPECT_FALSE(m2->isReadOnly());
  EXPECT_EQ(m1->lines()[4].toStdString(), eventCodeHelp()[4]);
  EXPECT_EQ(m2->lines()[0], QString::fromUtf8("П  Dxx            Fire            Dtr             Dif           Tmp/Hdm Aps   Dimm"));
  // Runs of blanks line the columns up: every line keeps its length.
  const int lengths[9] = {82, 66, 68, 66, 75, 88, 89, 85, 82};
  // size() counts UTF-16 units, so a Cyrillic letter counts as one and the lengths can be read as
  // columns.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m2->lines()[i].size(), lengths[i]) << "Memo2 line " << i + 1;
  EXPECT_TRUE(m2->lines()[0].startsWith(QString::fromUtf8("П")));
  EXPECT_EQ(m1->geometry(), QRect(40, 448, 617, 110));
  EXPECT_EQ(m2->geometry(), QRect(101, 128, 332, 123));
  auto* st = ctl<StaticText>("stSobReac");
  EXPECT_EQ(st->text(), QString::fromUtf8("Соб"));
  EXPECT_EQ(st->toolTip(), QString::fromUtf8("Коды событий"));
  QTest::mouseClick(st, Qt::LeftButton);
  EXPECT_FALSE(m1->isHidden());
  QTest::mouseClick(st, Qt::LeftButton);
  EXPECT_TRUE(m1->isHidden());
  auto* sp = ctl<StaticText>("stParam");
  EXPECT_EQ(sp->toolTip(), QString::fromUtf8("Параметры АД"));
  QTest::mouseClick(sp, Qt::LeftButton);
  EXPECT_FALSE(m2->isHidden());
  // Memo1 was already closed by the second click above, so this shows that stParam opens its own
  // memo and leaves the other alone.
  EXPECT_TRUE(m1->isHidden());
  QTest::mouseClick(sp, Qt::LeftButton);
  EXPECT_TRUE(m2->isHidden());
}

// A double click is one click and a double click, as on the controls the
// engineer double-clicks to write: the memo toggles once, not there and back.
TEST_F(StartupTest, ADoubleClickOnAHelpTextTogglesItsMemoOnce) {
  // windowHandle() is null until the native window exists, so the form has to be shown first.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (const char* toggle : {"stParam", "stSobReac"}) {
    SCOPED_TRACE(toggle);
    // The name is wrapped in std::string because == on two char pointers would compare addresses.
    auto* memo = ctl(std::string(toggle) == "stParam" ? "Memo2" : "Memo1");
    ASSERT_TRUE(memo->isHidden());
    // Through the platform's path: press, release, press, double click, release.
    QWidget* text = ctl(toggle);
    QWindow* window = form->windowHandle();
    ASSERT_TRUE(window);
    // The event is given to the whole window, so the point has to be in the form's coordinates for
    // Qt to find the control under it.
    const QPoint at = text->mapTo(form.get(), text->rect().center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    EXPECT_FALSE(memo->isHidden());
    QTest::mouseClick(ctl(toggle), Qt::LeftButton);
    EXPECT_TRUE(memo->isHidden());
  }
}

TEST_F(StartupTest, WindowBackgroundIsButtonFace) {
  EXPECT_EQ(form->palette().color(QPalette::Window), clBtnFace);
  // A child widget inherits its parent's palette, and an edit fills its field with Base, so this
  // would catch the form's colour reaching the edits.
  EXPECT_EQ(ctl<QLineEdit>("edTextRs")->palette().color(QPalette::Base), clWindow)
      << "edits keep their own colour";
}

TEST_F(StartupTest, HelpMemosShowOverTheControlsBeneathThem) {
  struct Case { const char* memo; const char* toggle; };
  for (const Case c : {Case{"Memo1", "stSobReac"}, Case{"Memo2", "stParam"}}) {
    auto* memo = ctl(c.memo);
    // A control made after the memo, lying where it shows.
    auto* later = new QLabel("x", form.get());
    later->setGeometry(QRect(memo->geometry().center(), QSize(12, 12)));
    // Without show() the label counts as hidden and the loop below would skip it. Being made
    // later, it lies above the memo until the memo is raised.
    later->show();
    QTest::mouseClick(ctl(c.toggle), Qt::LeftButton);
    ASSERT_FALSE(memo->isHidden());
    for (QObject* o : form->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w == memo || w->isHidden() || !w->geometry().intersects(memo->geometry())) continue;
      // The middle of the overlap is a point both controls cover, so childAt() there tells which
      // one is on top. It returns the innermost child, which inside a memo may be one of the
      // memo's own parts, hence isAncestorOf().
      const QPoint p = w->geometry().intersected(memo->geometry()).center();
      QWidget* top = form->childAt(p);
      EXPECT_TRUE(top == memo || memo->isAncestorOf(top))
          << c.memo << " under " << w->objectName().toStdString();
    }
    QTest::mouseClick(ctl(c.toggle), Qt::LeftButton);
    EXPECT_TRUE(memo->isHidden());
  }
}

TEST_F(StartupTest, AddressSpinnerWrapsAndReadsWhatHexToByteReads) {
  struct Case { const char* from; bool up; const char* to; };
  // FF up gives 00 and 00 down gives FF, so the address wraps within one byte. 0G goes up to 10,
  // so that text counts as 0F, the value just below.
  const Case cases[] = {{"FF", true, "00"}, {"00", false, "FF"}, {"0F", true, "10"},
                        {"0G", true, "10"}, {"10", false, "0F"}, {"7F", true, "80"}};
  auto* me = ctl<MaskEdit>("meAdrK");
  auto* sp = ctl<SpinButton>("spAddrK");
  for (const auto& c : cases) {
    me->setMaskText(c.from);
    (c.up ? sp->upButton() : sp->downButton())->click();
    EXPECT_EQ(me->maskText(), c.to) << c.from << (c.up ? " up" : " down");
    EXPECT_EQ(form->link().address, HexToByte(c.to));
  }
}

TEST_F(StartupTest, AddressEditTakesOnlyHexDigitsInUpperCase) {
  auto* me = ctl<MaskEdit>("meAdrK");
  struct Case { const char* start; const char* typed; const char* result; };
  // The field keeps two places, and an unfilled one reads as a blank, so a gives "A ". In z9 the
  // refused z does not move the cursor, and the 9 takes the first place.
  const Case cases[] = {{"", "a", "A "}, {"", "g", "  "}, {"", " ", "  "},
                        {"", "1f", "1F"}, {"", "z9", "9 "}};
  for (const auto& c : cases) {
    me->setMaskText(c.start);
    me->setFocus();
    me->setCursorPosition(0);
    QTest::keyClicks(me, c.typed);
    EXPECT_EQ(me->maskText(), c.result) << "typed " << c.typed;
  }
  me->setMaskText("12");
  // The cursor stands behind the 2, where an ordinary Backspace would remove it.
  me->setCursorPosition(2);
  QTest::keyClick(me, Qt::Key_Backspace);
  EXPECT_EQ(me->maskText(), "12") << "Backspace is swallowed";
  me->setCursorPosition(0);
  QTest::keyClick(me, Qt::Key_Delete);
  // Delete blanks its own place and does not pull the 2 to the left.
  EXPECT_EQ(me->maskText(), " 2") << "Delete still works";
}

TEST_F(StartupTest, AltXLeavesAndOtherXKeysDoNothing) {
  QSignalSpy exits(form.get(), &Form1::exitRequested);
  // The keys go to an edit and not to the form, so Alt+X has to work while a control has the
  // keyboard.
  auto* target = ctl("edPort");
  QTest::keyClick(target, Qt::Key_X);
  QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 0);
  QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(exits.count(), 1);
}

TEST_F(StartupTest, HexTxtTogglesAndDisablesTheStateWriteButtons) {
  // Stand-ins for the table areas' write buttons.
  QPushButton* writers[3];
  const char* names[3] = {"btWstsAD0", "btWstsAD20", "btWstsGr"};
  for (int i = 0; i < 3; ++i) {
    writers[i] = form->findChild<QPushButton*>(names[i]);
    if (!writers[i]) {
      writers[i] = new QPushButton(form.get());
      // A button made here can be found only by its object name under the form, so it has to carry
      // the real one's name.
      writers[i]->setObjectName(names[i]);
    }
    // Enabled beforehand, so that the checks show what the clicks do: going to hex leaves the
    // buttons as they are, and the way back to txt disables them.
    writers[i]->setEnabled(true);
  }
  auto* b = ctl<QAbstractButton>("sbHexTxt");
  b->click();
  EXPECT_EQ(b->text(), "hex");
  for (auto* w : writers) EXPECT_TRUE(w->isEnabled()) << "switching to hex enables nothing";
  b->click();
  EXPECT_EQ(b->text(), "txt");
  for (auto* w : writers) EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(form->mainPanel().displayMode(), DisplayMode::Text);
}

}  // namespace fc::test
