#include "widgets.h"

#include "context_menu.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace fc {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
  installCharFilter(this, upperCaseFilter);
}

void MaskEdit::setEditMask(const QString& mask) {
  m_mask = mask;
  QString places = mask.section(';', 0, 0);
  QString qt = ">";
  m_width = 0;
  for (QChar c : places) {
    if (c == 'A') { qt += 'N'; ++m_width; }
    else if (c == 'a') { qt += 'n'; ++m_width; }
    else if (c == '0') { qt += '9'; ++m_width; }
    else if (c == '9') { qt += '0'; ++m_width; }
    else if (c == '!') continue;
    else { qt += '\\'; qt += c; }
  }
  const QString blank = mask.section(';', 2, 2);
  m_blank = blank.isEmpty() ? QChar('_') : blank.at(0);
  qt += ';';
  qt += m_blank;
  setInputMask(qt);
  setMaxLength(m_width);
}

QString MaskEdit::maskText() const {
  if (m_mask.isEmpty()) return text();
  QString shown = displayText();
  return shown.replace(m_blank, QChar(' '));
}

void MaskEdit::setMaskText(const QString& t) {
  if (m_mask.isEmpty()) {
    setText(t);
    return;
  }
  // The steps below pass through texts nobody is meant to see: a change
  // handler that corrects the text would be undone by them. Handlers get the
  // result once, as from a plain setText.
  const QString before = text();
  {
    const QSignalBlocker quiet(this);
    const QString wanted = t.left(m_width);
    setText(wanted);
    // setText of a masked edit drops blanks and shifts the rest left; then
    // put each character in its own place, blanks staying empty.
    if (maskText() != wanted.leftJustified(m_width, ' ')) {
      setText(QString());
      setCursorPosition(0);
      for (int i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == ' ') {
          setCursorPosition(i + 1);
        } else {
          setSelection(i, 1);
          insert(QString(wanted[i]));
        }
      }
    }
  }
  if (text() != before) emit textChanged(text());
}

void MaskEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) emit doubleClicked();
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) emit doubleClicked();
}

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
  setFrameShape(QFrame::NoFrame);
}

// A double click is one click, then the double click: its second press and
// release make no second click, or a help memo would show and hide again.
void StaticText::mouseDoubleClickEvent(QMouseEvent* e) {
  QLabel::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) m_doublePress = true;
}

void StaticText::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const bool ofDouble = m_doublePress;
  m_doublePress = false;
  if (!ofDouble && rect().contains(e->position().toPoint())) emit clicked();
}

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
  m_up = new QToolButton(this);
  m_up->setObjectName("up");
  m_up->setArrowType(Qt::UpArrow);
  m_up->setFocusPolicy(Qt::NoFocus);
  m_down = new QToolButton(this);
  m_down->setObjectName("down");
  m_down->setArrowType(Qt::DownArrow);
  m_down->setFocusPolicy(Qt::NoFocus);
  connect(m_up, &QToolButton::clicked, this, &SpinButton::upClicked);
  connect(m_down, &QToolButton::clicked, this, &SpinButton::downClicked);
}

void SpinButton::resizeEvent(QResizeEvent*) {
  int h = height() / 2;
  m_up->setGeometry(0, 0, width(), h);
  m_down->setGeometry(0, h, width(), height() - h);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);
}

QStringList Memo::lines() const {
  QStringList out;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) out << b.text();
  if (out.size() == 1 && out[0].isEmpty()) out.clear();
  return out;
}

void Memo::setLines(const QStringList& l) { setPlainText(l.join('\n')); }

void Memo::addLine(const QString& line) {
  if (document()->isEmpty()) {
    setPlainText(line);
    return;
  }
  // appendPlainText adds one block without re-laying out the document.
  appendPlainText(line);
}

void Memo::clearLines() { clear(); }

int Memo::lineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }

QMenu* Memo::createContextMenu(QWidget* parent) {
  QMenu* menu = createStandardContextMenu();
  menu->setParent(parent, menu->windowFlags());
  return withExtras(menu, m_menuExtras);
}

void Memo::contextMenuEvent(QContextMenuEvent* e) { popupMenu(createContextMenu(this), e); }

void Memo::mouseDoubleClickEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) emit doubleClicked();
}

namespace {

class WheelWithFocusOnly : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::Wheel || static_cast<QWidget*>(obj)->hasFocus()) return false;
    ev->ignore();  // on to the parent
    return true;
  }
};

}  // namespace

void takeWheelOnlyWithFocus(QWidget* w) {
  w->setFocusPolicy(Qt::StrongFocus);  // not given the focus by the wheel either
  w->installEventFilter(new WheelWithFocusOnly(w));
}

namespace {
// The one window thread only.
int g_messageDepth = 0;
int g_heldDepth = 0;  // of those, the waits that keep the poll's ticks out

// Whatever runs inside `pass` runs inside the waiting handler.
template <typename Pass>
void waitingPass(PollTicks ticks, Pass pass) {
  const int held = ticks == PollTicks::Held ? 1 : 0;
  ++g_messageDepth;
  g_heldDepth += held;
  pass();
  g_heldDepth -= held;
  --g_messageDepth;
}
}  // namespace

void processMessages(PollTicks ticks) {
  waitingPass(ticks, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void processPostedMessages(PollTicks ticks) {
  waitingPass(ticks, [] { QCoreApplication::sendPostedEvents(); });
}

bool processingMessages() { return g_messageDepth > 0; }
bool pollTicksHeld() { return g_heldDepth > 0; }

}  // namespace fc
