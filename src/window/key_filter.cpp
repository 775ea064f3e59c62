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

namespace {

// Rewrites or swallows the text of key presses. Keys without text (Delete,
// arrows) pass untouched, so Delete still works.
class CharFilterObject : public QObject {
 public:
  CharFilterObject(QObject* parent, CharFilter f) : QObject(parent), m_filter(std::move(f)) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    // Navigation and commit keys are not typed characters.
    switch (ke->key()) {
      case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
      case Qt::Key_Escape:
        return false;
      default:
        break;
    }
    if (ke->text().isEmpty()) {
      // Backspace has no printable text in some platforms; swallow it as a control character.
      return ke->key() == Qt::Key_Backspace;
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
