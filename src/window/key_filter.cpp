#include "key_filter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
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

// Text that arrives other than by a key press (a paste, the X11 selection
// pasted with the middle button, an input method's commit) goes to the control
// as the text of a key press of its own, so every filter on the control reads
// it character by character, as if typed. Line ends and other control
// characters in it are dropped.
void typeText(QObject* target, const QString& text) {
  QString printable;
  for (QChar c : text)
    if (c.isPrint()) printable.append(c);
  if (printable.isEmpty()) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, printable);
  QCoreApplication::sendEvent(target, &press);
}

QString clipboardText(QClipboard::Mode mode) {
  const QClipboard* cb = QGuiApplication::clipboard();
  return cb ? cb->text(mode) : QString();
}

// Rewrites or swallows the text of key presses; editing and navigation keys
// pass untouched, so Delete still works.
class CharFilterObject : public QObject {
 public:
  CharFilterObject(QObject* parent, CharFilter f) : QObject(parent), m_filter(std::move(f)) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::KeyPress: return keyPress(obj, static_cast<QKeyEvent*>(ev));
      case QEvent::MouseButtonRelease: return middleClickPaste(obj, static_cast<QMouseEvent*>(ev));
      case QEvent::ContextMenu: return contextMenu(obj, static_cast<QContextMenuEvent*>(ev));
      case QEvent::InputMethod: return inputMethod(obj, static_cast<QInputMethodEvent*>(ev));
      default: return false;
    }
  }

 private:
  bool keyPress(QObject* obj, QKeyEvent* ke) {
    if (ke->matches(QKeySequence::Paste)) {
      if (!editable(obj)) return false;
      typeText(obj, clipboardText(QClipboard::Clipboard));
      return true;
    }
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

  static QLineEdit* editable(QObject* obj) {
    auto* le = qobject_cast<QLineEdit*>(obj);
    return le != nullptr && !le->isReadOnly() ? le : nullptr;
  }

  // On X11 the middle button pastes the selection where the cursor is.
  bool middleClickPaste(QObject* obj, QMouseEvent* me) {
    const QClipboard* cb = QGuiApplication::clipboard();
    QLineEdit* le = editable(obj);
    if (me->button() != Qt::MiddleButton || cb == nullptr || !cb->supportsSelection() || le == nullptr) {
      return false;
    }
    le->deselect();
    typeText(obj, clipboardText(QClipboard::Selection));
    return true;
  }

  // The edit's own menu, with its Paste going through the filters.
  bool contextMenu(QObject* obj, QContextMenuEvent* ce) {
    QLineEdit* le = editable(obj);
    if (le == nullptr) return false;
    QMenu* menu = le->createStandardContextMenu();
    for (QAction* a : menu->actions()) {
      // Known by its text, in the language Qt's own menu is shown in.
      if (a->text().section('\t', 0, 0) != QLineEdit::tr("&Paste")) continue;
      a->disconnect();
      QPointer<QLineEdit> target(le);
      connect(a, &QAction::triggered, le, [target] {
        if (target) typeText(target, clipboardText(QClipboard::Clipboard));
      });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ce->globalPos());
    return true;
  }

  // An input method's committed text (a dead key, a composed character) is
  // typed through the filters; what it is still composing stays as it is.
  bool inputMethod(QObject* obj, QInputMethodEvent* ie) {
    if (ie->commitString().isEmpty() || editable(obj) == nullptr) return false;
    QInputMethodEvent rest(ie->preeditString(), ie->attributes());
    QCoreApplication::sendEvent(obj, &rest);
    typeText(obj, ie->commitString());
    return true;
  }

  CharFilter m_filter;
  bool m_reentry = false;
};

}  // namespace

void installCharFilter(QWidget* w, CharFilter f) {
  w->installEventFilter(new CharFilterObject(w, std::move(f)));
  // Dropped text would bypass the filter, and nobody drags into a hex field.
  if (qobject_cast<QLineEdit*>(w)) w->setAcceptDrops(false);
}

}  // namespace fc
