#pragma once
// The thin widget layer the console's areas are built from.
#include <QLabel>
#include <QMenu>
#include <functional>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "key_filter.h"

namespace fc {

// An edit with a fixed-width mask. Masks are written as the window's own
// form: "!AA;1;_" (two required places), "!aa;1;_" (two optional places);
// any count of A/a. Typed letters become upper case.
class MaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskEdit(QWidget* parent = nullptr);
  void setEditMask(const QString& mask);
  const QString& editMask() const { return m_mask; }
  // The text as the engineer sees it with empty places read as blanks:
  // "0" typed into a two-place mask reads "0 ". Without a mask, text().
  QString maskText() const;
  void setMaskText(const QString& t);  // blanks stay empty places

 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QString m_mask;
  int m_width = 0;
  QChar m_blank = '_';  // the mask's blank character, shown for an empty place
};

// A plain edit that reports double clicks (decimal fields, read-only displays).
// The left button's only, here and in the mask edit and the memo: the handlers
// behind them write to the controller, and the middle button pastes.
class Edit : public QLineEdit {
  Q_OBJECT
 public:
  explicit Edit(QWidget* parent = nullptr);
 signals:
  void doubleClicked();
 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A flat button that never takes the focus.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent = nullptr);
};

// A clickable static text.
class StaticText : public QLabel {
  Q_OBJECT
 public:
  explicit StaticText(QWidget* parent = nullptr);
 signals:
  void clicked();
 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
 private:
  bool m_doublePress = false;  // the release that ends a double click is no click
};

// Two halves, up on top and down below; each half is a child button named
// "up" / "down" with its own click signal.
class SpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit SpinButton(QWidget* parent = nullptr);
  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }
 signals:
  void upClicked();
  void downClicked();
 protected:
  void resizeEvent(QResizeEvent* e) override;
 private:
  QToolButton* m_up;
  QToolButton* m_down;
};

// A memo of lines. Appending costs the same at line 100000 as at line 10.
class Memo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit Memo(QWidget* parent = nullptr);
  QStringList lines() const;
  void setLines(const QStringList& lines);
  void addLine(const QString& line);
  void clearLines();
  int lineCount() const;
  // The right-click menu: the toolkit's own entries, then what the owner adds.
  QMenu* createContextMenu(QWidget* parent);
  void setMenuExtras(std::function<void(QMenu*)> extras) { m_menuExtras = std::move(extras); }
 signals:
  void doubleClicked();
 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
 private:
  std::function<void(QMenu*)> m_menuExtras;
};

// The wheel goes to the control under the pointer, focused or not: a box
// whose choice acts at once (the link, the line speed) would change as the
// pointer passes over it. Such a box takes the wheel only while it has the
// focus; otherwise the wheel goes on to what is under it.
void takeWheelOnlyWithFocus(QWidget* w);

// Whether the poll's ticks may run their exchanges while a handler waits:
// the key listing and the key-file write let them in between lines and
// chunks; every other waiting point keeps them out.
enum class PollTicks { Held, Run };
// Processes pending window messages (the few named waiting points only).
void processMessages(PollTicks ticks = PollTicks::Held);
// Only the events already queued inside the program (queued calls, repaints
// asked for): no look at the window system or the timers, which is what makes
// a whole pass cost a system call.
void processPostedMessages(PollTicks ticks = PollTicks::Held);
// True while a handler waits in processMessages(): whatever runs now runs
// inside that handler.
bool processingMessages();
// True while some waiting handler, however deep, keeps the poll's ticks out.
bool pollTicksHeld();

}  // namespace fc
