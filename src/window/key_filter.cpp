#include "key_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace fc {

std::optional<QChar> hexKeyFilter(QChar c) {
  ushort u = c.unicode();
  if (u >= 'a' && u <= 'z') u = u - 'a' + 'A';
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')) return QChar(u);
  return std::nullopt;
}

std::optional<QChar> upperCaseFilter(QChar c) {
  if (c.unicode() < 0x20 && c.unicode() != 0) return c;
  return c.toUpper();
}

KeyRoute routeKey(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Delete:
      return KeyRoute::Pass;
    case Qt::Key_Backspace:
      return KeyRoute::Swallow;
    default:
      return text.isEmpty() ? KeyRoute::Pass : KeyRoute::Filter;
  }
}

bool isXKey(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey, const QString& platform) {
  // X11 key codes are evdev codes + 8 (KEY_X is 45); Windows' VK_X is 'X';
  // macOS's kVK_ANSI_X is 7.
  if (platform == "xcb" && nativeScanCode != 0) return nativeScanCode == 53;
  if (platform == "windows" && nativeVirtualKey != 0) return nativeVirtualKey == 'X';
  if (platform == "cocoa" && nativeVirtualKey != 0) return nativeVirtualKey == 7;
  return qtKey == Qt::Key_X || qtKey == kKeyCyrillicChe;
}

namespace {

// Rewrites or swallows the text of key presses; editing and navigation keys
// pass untouched, so Delete still works.
class CharFilterObject : public QObject {
 public:
  CharFilterObject(QObject* parent, CharFilter f) : QObject(parent), m_filter(std::move(f)) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    switch (routeKey(ke->key(), ke->text())) {
      case KeyRoute::Pass: return false;
      // The hex filter drops Backspace; an edit that only turns letters to
      // upper case keeps it. Asked with its character, whatever the platform's text.
      case KeyRoute::Swallow: return !m_filter(QChar(0x08));
      case KeyRoute::Filter: break;
    }
    if (m_reentry) return false;
    QString out;
    for (QChar c : ke->text()) {
      auto r = m_filter(c);
      if (r) out.append(*r);
    }
    if (out.isEmpty()) return true;
    if (out == ke->text()) return false;
    QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), out, ke->isAutoRepeat(), ke->count());
    m_reentry = true;
    QCoreApplication::sendEvent(obj, &copy);
    m_reentry = false;
    return true;
  }

 private:
  CharFilter m_filter;
  bool m_reentry = false;
};

}  // namespace

void installCharFilter(QWidget* w, CharFilter f) {
  w->installEventFilter(new CharFilterObject(w, std::move(f)));
}

}  // namespace fc
