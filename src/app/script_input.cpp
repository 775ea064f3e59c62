#include "script_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace fc {

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

void sendClick(QWidget* w, QPoint pos) {
  QPointer<QWidget> guard(w);
  sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  if (guard) sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void sendDoubleClick(QWidget* w, QPoint pos) {
  // The order a real double click arrives in: the second press comes as the double click.
  QPointer<QWidget> guard(w);
  sendClick(w, pos);
  if (guard) sendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
  if (guard) sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void sendKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
  QPointer<QWidget> guard(w);
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

Qt::Key keyOfChar(QChar c) {
  switch (c.unicode()) {
    case ' ': return Qt::Key_Space;
    case '\t': return Qt::Key_Tab;
    case '\r':
    case '\n': return Qt::Key_Return;
    case '\b': return Qt::Key_Backspace;
    case 0x1b: return Qt::Key_Escape;
    default: break;
  }
  // Printable keys are numbered by their upper-case character.
  return static_cast<Qt::Key>(c.toUpper().unicode());
}

QString textOfKey(Qt::Key key, Qt::KeyboardModifiers mods) {
  if (mods & Qt::AltModifier) return {};
  if (mods & (Qt::ControlModifier | Qt::MetaModifier)) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key - Qt::Key_A + 1));
    return {};
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QString(QChar(0x1b));
    case Qt::Key_Space: return QStringLiteral(" ");
    default: break;
  }
  if (key >= 0x20 && key < 0x10000) {
    QChar c(static_cast<char16_t>(key));
    return QString((mods & Qt::ShiftModifier) ? c.toUpper() : c.toLower());
  }
  return {};
}

}  // namespace fc
