#pragma once
// Key events as a real platform delivers them: the text it attaches to
// editing keys and its native key codes, which Qt's test helpers leave out.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace fc::test {

struct PlatformKey {
  int key;
  QString text;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  quint32 scanCode = 0;
  quint32 virtualKey = 0;
};

// X11 (xcb) with a US layout: Delete carries U+007F, Backspace U+0008.
inline PlatformKey x11Delete() { return {Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier, 119, 0xFFFF}; }
inline PlatformKey x11Backspace() { return {Qt::Key_Backspace, QString(QChar(0x08)), Qt::NoModifier, 22, 0xFF08}; }
inline PlatformKey x11Right() { return {Qt::Key_Right, QString(), Qt::NoModifier, 114, 0xFF53}; }
inline PlatformKey x11Letter(char c) {
  return {Qt::Key_A + (c >= 'a' ? c - 'a' : c - 'A'), QString(QChar(c)), Qt::NoModifier, 0, quint32(c)};
}

// Press and release through the application, so event filters see both.
inline void sendPlatformKey(QWidget* w, const PlatformKey& k) {
  QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.scanCode, k.virtualKey, 0, k.text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, k.key, k.mods, k.scanCode, k.virtualKey, 0, k.text);
  QApplication::sendEvent(w, &release);
}

}  // namespace fc::test
