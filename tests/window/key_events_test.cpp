// Editing keys and the exit key, sent with the texts and native codes that
// real platforms give them.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "common/form_fixture.h"
#include "common/platform_keys.h"
#include "window/key_filter.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

using KeyEventsTest = FormFixture;

TEST(KeyRoute, EditingKeysAreDecidedByTheKeyNotTheirText) {
  struct Case { int key; QString text; KeyRoute route; };
  const QString none;
  const Case cases[] = {
      {Qt::Key_Delete, QString(QChar(0x7F)), KeyRoute::Pass},  // X11
      {Qt::Key_Delete, none, KeyRoute::Pass},
      {Qt::Key_Backspace, QString(QChar(0x08)), KeyRoute::Swallow},
      {Qt::Key_Backspace, none, KeyRoute::Swallow},
      {Qt::Key_Return, "\r", KeyRoute::Pass},
      {Qt::Key_Enter, "\r", KeyRoute::Pass},
      {Qt::Key_Tab, "\t", KeyRoute::Pass},
      {Qt::Key_Tab, none, KeyRoute::Pass},
      {Qt::Key_Escape, QString(QChar(0x1B)), KeyRoute::Pass},
      {Qt::Key_Right, none, KeyRoute::Pass},
      {Qt::Key_A, "a", KeyRoute::Filter},
      {Qt::Key_V, QString(QChar(0x16)), KeyRoute::Filter},  // Ctrl+V: a control character
  };
  for (const auto& c : cases)
    EXPECT_EQ(routeKey(c.key, c.text), c.route) << std::hex << c.key << " '" << c.text.toStdString() << "'";
}

TEST(XKey, PhysicalXKeyOnEveryLayout) {
  struct Case { int qtKey; quint32 scan; quint32 vk; const char* platform; bool x; };
  const Case cases[] = {
      {Qt::Key_X, 53, 'x', "xcb", true},                    // US layout
      {kKeyCyrillicChe, 53, 0x6DE, "xcb", true},       // Russian layout, same key
      {Qt::Key_C, 54, 'c', "xcb", false},
      {Qt::Key_X, 56, 'x', "xcb", false},                   // a layout with X elsewhere: the key code decides
      {kKeyCyrillicChe, 0x2D, 'X', "windows", true},   // Windows keeps VK_X on the Russian layout
      {Qt::Key_Slash, 53, 0xBF, "windows", false},
      {Qt::Key_X, 0, 0, "offscreen", true},
      {kKeyCyrillicChe, 0, 0, "offscreen", true},
      {Qt::Key_Y, 0, 0, "offscreen", false},
      {Qt::Key_X, 0, 0, "xcb", true},                        // no native code: Qt's key
  };
  for (const auto& c : cases)
    EXPECT_EQ(isXKey(c.qtKey, c.scan, c.vk, c.platform), c.x) << c.platform << " " << std::hex << c.qtKey;
}

TEST_F(KeyEventsTest, DeleteWorksInHexEditsWithTheTextX11Sends) {
  auto* me = ctl<MaskEdit>("meAdrK");
  me->setMaskText("03");
  me->setFocus();
  me->setCursorPosition(0);
  sendPlatformKey(me, x11Delete());
  EXPECT_EQ(me->maskText(), " 3");
  // The sequence that showed Delete dead: Right, Backspace (swallowed), "a".
  sendPlatformKey(me, x11Right());
  sendPlatformKey(me, x11Backspace());
  EXPECT_EQ(me->maskText(), " 3");
  sendPlatformKey(me, x11Letter('a'));
  EXPECT_EQ(me->maskText(), " A");
}

// Backspace is swallowed by the hex key filter only: the two length edits
// without a filter erase with it, with or without the text X11 gives it.
TEST_F(KeyEventsTest, BackspaceErasesOnlyInEditsWithoutTheHexFilter) {
  struct Case { const char* edit; const char* after; };
  const Case cases[] = {{"meLen24a", "0 "}, {"meLenRAM", "0 "}, {"meLenEE", "0C"}, {"meAdrK", "0C"}};
  const PlatformKey keys[] = {x11Backspace(), {Qt::Key_Backspace, QString()}};
  for (const auto& c : cases)
    for (const auto& k : keys) {
      auto* me = ctl<MaskEdit>(c.edit);
      me->setMaskText("0C");
      me->setFocus();
      me->setCursorPosition(2);
      sendPlatformKey(me, k);
      EXPECT_EQ(me->maskText(), c.after) << c.edit << (k.text.isEmpty() ? " no text" : " X11 text");
    }
}

TEST_F(KeyEventsTest, ReturnAndTabReachHexEditsWithTheirText) {
  auto* me = ctl<MaskEdit>("meAdrK");
  QSignalSpy returns(me, &QLineEdit::returnPressed);
  sendPlatformKey(me, {Qt::Key_Return, "\r"});
  sendPlatformKey(me, {Qt::Key_Enter, "\r", Qt::KeypadModifier});
  EXPECT_EQ(returns.count(), 2);
}

TEST_F(KeyEventsTest, DeleteWorksInTheMemoryGridEditor) {
  auto* g = ctl<StringGrid>("sgDataEe");
  g->setCell(0, 0, "5A");
  g->setFocus();
  g->setCurrentCell(0, 0);
  g->openEditor(0, 0);
  auto* ed = g->findChild<MaskEdit*>();
  ASSERT_NE(ed, nullptr);
  ed->setCursorPosition(0);
  sendPlatformKey(ed, x11Delete());
  EXPECT_EQ(ed->maskText(), " A");
  sendPlatformKey(ed, x11Backspace());
  EXPECT_EQ(ed->maskText(), " A");
  sendPlatformKey(ed, x11Letter('c'));
  EXPECT_EQ(ed->maskText(), "CA");
}

// Text that is not typed key by key goes through the same filter as typed
// keys: pasted with Ctrl+V (X11 gives it U+0016), Shift+Insert or the edit's
// own menu or the middle button (X11), or committed by an input method.
TEST_F(KeyEventsTest, PastedAndComposedTextIsFilteredAsTyped) {
  auto* grid = ctl<StringGrid>("sgDataEe");
  grid->setCell(0, 0, "5A");
  grid->setCurrentCell(0, 0);
  grid->openEditor(0, 0);
  auto* cell = grid->findChild<MaskEdit*>();
  ASSERT_NE(cell, nullptr);
  struct Edit { const char* name; QLineEdit* edit; const char* filtered; };
  // "0Чg5\n": the Cyrillic letter and the non-hex "G" are no hex digits; the
  // length edit without the hex filter only turns letters to upper case.
  const Edit edits[] = {{"meAdrK", ctl<MaskEdit>("meAdrK"), "05"},
                        {"sgDataEe cell", cell, "05"},
                        {"meLen24a", ctl<MaskEdit>("meLen24a"), "0Ч"}};
  enum Route { CtrlV, ShiftInsert, Menu, InputMethod, MiddleButton };
  // The selection pasted with the middle button exists on X11 only.
  std::vector<Route> routes = {CtrlV, ShiftInsert, Menu, InputMethod};
  if (QGuiApplication::clipboard()->supportsSelection()) routes.push_back(MiddleButton);
  const char* routeNames[] = {"Ctrl+V", "Shift+Insert", "menu", "input method", "middle button"};
  const QString pasted = QString::fromUtf8("0Чg5\n");
  for (const auto& e : edits)
    for (Route r : routes) {
      auto* me = static_cast<MaskEdit*>(e.edit);
      me->setMaskText("");
      me->setFocus();
      me->setCursorPosition(0);
      QGuiApplication::clipboard()->setText(pasted);
      switch (r) {
        case CtrlV: sendPlatformKey(me, {Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier, 55, 'v'}); break;
        case ShiftInsert: sendPlatformKey(me, {Qt::Key_Insert, QString(), Qt::ShiftModifier, 118, 0xFF63}); break;
        case Menu: {
          QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(2, 2), me->mapToGlobal(QPoint(2, 2)));
          QApplication::sendEvent(me, &ev);
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          ASSERT_NE(menu, nullptr) << e.name;
          QAction* paste = nullptr;
          for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0) == QLineEdit::tr("&Paste")) paste = a;
          ASSERT_NE(paste, nullptr) << e.name;
          paste->trigger();
          menu->close();
          break;
        }
        case InputMethod: {
          QInputMethodEvent ev;
          ev.setCommitString(pasted);
          QApplication::sendEvent(me, &ev);
          break;
        }
        case MiddleButton:
          QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
          QTest::mouseClick(me, Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
          break;
      }
      EXPECT_EQ(me->maskText().trimmed(), QString::fromUtf8(e.filtered)) << e.name << " " << routeNames[r];
    }
}

TEST_F(KeyEventsTest, AltXLeavesOnTheRussianLayoutAndPlainOrCtrlXDoNot) {
  QSignalSpy exits(form.get(), &Form1::exitRequested);
  auto* target = ctl("edPort");
  const QString che = QString::fromUtf8("ч");
  sendPlatformKey(target, {kKeyCyrillicChe, che});
  sendPlatformKey(target, {kKeyCyrillicChe, QString(QChar(0x18)), Qt::ControlModifier});
  sendPlatformKey(target, {Qt::Key_X, "x"});
  sendPlatformKey(target, {Qt::Key_X, QString(QChar(0x18)), Qt::ControlModifier});
  EXPECT_EQ(exits.count(), 0);
  sendPlatformKey(target, {kKeyCyrillicChe, che, Qt::AltModifier});
  EXPECT_EQ(exits.count(), 1);
  sendPlatformKey(target, {Qt::Key_X, "x", Qt::AltModifier});
  EXPECT_EQ(exits.count(), 2);
}

}  // namespace fc::test

namespace fc::test {

// An input method's text that arrives on the grid itself, before a cell's
// editor is open, opens the editor and goes into it through the filters,
// as the first typed key does; a cell where no key is taken opens nothing.
TEST_F(KeyEventsTest, InputMethodTextOnTheGridGoesIntoTheCell) {
  struct Case { const char* grid; int col; const char* committed; const char* editor; };
  const Case cases[] = {
      {"sgDataEe", 0, "5g", "5_"},
      {"sgDataAVSId", 0, "a", "A"},
      {"sgDataAVSId", 1, "5", nullptr},  // the version cell takes no keys
  };
  for (const Case& c : cases) {
    auto* grid = ctl<StringGrid>(c.grid);
    grid->setFocus();
    grid->setCurrentCell(0, c.col);
    QInputMethodEvent ev;
    ev.setCommitString(QString::fromUtf8(c.committed));
    QApplication::sendEvent(grid, &ev);
    MaskEdit* ed = nullptr;  // the one open, not one closed before
    for (MaskEdit* e : grid->findChildren<MaskEdit*>())
      if (!e->isHidden()) ed = e;
    if (!c.editor) {
      EXPECT_EQ(ed, nullptr) << c.grid << " " << c.col;
      continue;
    }
    ASSERT_NE(ed, nullptr) << c.grid;
    EXPECT_EQ(ed->displayText(), c.editor) << c.grid << " " << c.col;
    QTest::keyClick(ed, Qt::Key_Escape);
  }
}

}  // namespace fc::test
