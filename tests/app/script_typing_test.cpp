// The script's `type` against typing key by key: an edit echoes nothing while a
// long text arrives (so it is not laid out again per key), and every control
// must end and behave exactly as with each key sent to it the plain way.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/script_actions.h"
#include "app/script_input.h"
#include "window/key_filter.h"
#include "window/make.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {
namespace {

// Every key press any control of the window takes, in order, as
// "class key text"; the window's own handlers add their lines too.
class KeyLog : public QObject {
 public:
  // A filter on the application sees a key before the filters and handlers of the control itself,
  // so a key that a control's own filter eats still gets its line. Both the window and the log
  // must outlive this object.
  KeyLog(QWidget* window, QStringList& log) : m_window(window), m_log(log) { qApp->installEventFilter(this); }
  ~KeyLog() override { qApp->removeEventFilter(this); }

 protected:
  // It only watches: false lets the key go on to the control. Qt offers a key that its receiver
  // ignores to the parent widget too, which gives one more line.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    auto* w = qobject_cast<QWidget*>(obj);
    // isAncestorOf is false for the window itself, so that is asked separately.
    if (ev->type() == QEvent::KeyPress && w && (w == m_window || m_window->isAncestorOf(w))) {
      auto* ke = static_cast<QKeyEvent*>(ev);
      m_log << QString("key %1 %2 %3").arg(obj->metaObject()->className()).arg(ke->key(), 0, 16).arg(ke->text());
    }
    return false;
  }

 private:
  QWidget* m_window;
  QStringList& m_log;
};

// What a control's signals say, one line each.
void logEdit(QLineEdit* e, QStringList& log) {
  // The log is held by reference and must outlive the edit. Lines land in the order the signals
  // fire, so a missing, extra or swapped signal makes two logs differ. textEdited comes from
  // typing only, textChanged from setText as well.
  QObject::connect(e, &QLineEdit::textChanged, [&log](const QString& t) { log << "changed " + t; });
  QObject::connect(e, &QLineEdit::textEdited, [&log](const QString& t) { log << "edited " + t; });
  QObject::connect(e, &QLineEdit::cursorPositionChanged,
                   [&log](int from, int to) { log << QString("cursor %1 %2").arg(from).arg(to); });
  QObject::connect(e, &QLineEdit::selectionChanged, [&log, e] { log << "selection " + e->selectedText(); });
  QObject::connect(e, &QLineEdit::returnPressed, [&log, e] { log << "return " + e->text(); });
  QObject::connect(e, &QLineEdit::editingFinished, [&log, e] { log << "finished " + e->text(); });
}

// The typing as it was before: each character a key press, nothing else.
void typeKeyByKey(QWidget* target, const QString& text) {
  if (auto* cb = qobject_cast<QComboBox*>(target); cb && cb->lineEdit()) target = cb->lineEdit();
  target->setFocus(Qt::TabFocusReason);
  // With everything selected the first character replaces the old text: H typed over "old" leaves
  // "H".
  if (auto* le = qobject_cast<QLineEdit*>(target)) le->selectAll();
  for (QChar c : text) {
    QWidget* to = target;
    // Asked again for each key, because a key can move the focus. Once a grid's editor opens
    // inside the target, the next keys go to it. A focus outside the target does not count: after
    // Tab has gone to edNext, the following character is still sent to the target.
    QWidget* focus = QApplication::focusWidget();
    if (focus && target->isAncestorOf(focus)) to = focus;
    // The loop goes by 16-bit units, so a symbol outside the BMP arrives as two key presses, one
    // for each surrogate.
    sendKey(to, keyOfChar(c), Qt::NoModifier, QString(c));
  }
}

// How a control was left.
struct Result {
  QStringList log;
  QStringList state;
};

using Build = std::function<QWidget*(QWidget* window, QStringList& log)>;

QStringList editState(QLineEdit* e) {
  QStringList s;
  // An echo mode changed during typing must be back at the end. Setting it in Qt also touches the
  // input method hints and WA_InputMethodEnabled, so these are recorded beside it, as is the shown
  // text, which follows the echo mode.
  s << "text " + e->text() << "shown " + e->displayText() << "selected " + e->selectedText()
    << QString("cursor %1").arg(e->cursorPosition()) << QString("echo %1").arg(int(e->echoMode()))
    << QString("hints %1").arg(int(e->inputMethodHints()))
    << QString("im %1").arg(e->testAttribute(Qt::WA_InputMethodEnabled))
    << QString("modified %1 undo %2 acceptable %3").arg(e->isModified()).arg(e->isUndoAvailable()).arg(e->hasAcceptableInput());
  if (auto* me = qobject_cast<MaskEdit*>(e)) s << "mask text " + me->maskText();
  return s;
}

Result typeInto(const Build& build, const QString& text, bool script) {
  // Declared before the window, so the log is still there when the window goes and its controls
  // emit their last signals.
  Result r;
  QWidget window;
  window.resize(300, 200);
  QWidget* target = build(&window, r.log);
  window.show();
  // QApplication::focusWidget() only names a widget of the active window; without this the choice
  // of receiver and the focus line below would have nothing to go by.
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
  {
    // The block ends the key log right after the typing. The signals connected by build keep
    // writing to r.log, also during the commit and the undo below.
    KeyLog keys(&window, r.log);
    if (script) {
      ScriptTarget t;
      t.name = target->objectName();
      t.object = t.widget = target;
      EXPECT_EQ(typeIntoControl(t, text), QString());
    } else {
      typeKeyByKey(target, text);
    }
  }
  QCoreApplication::processEvents();  // a grid's editor commits queued
  // Everything a control shows and holds, and what Undo makes of it.
  QWidget* edit = target;
  if (auto* cb = qobject_cast<QComboBox*>(target)) edit = cb->lineEdit();
  if (auto* le = qobject_cast<QLineEdit*>(edit)) {
    r.state << editState(le);
    // Equal texts can hide different undo steps, so one undo is made and its result compared. It
    // comes after editState, which must see the edit as the typing left it.
    le->undo();
    r.state << "after undo " + le->text();
  }
  if (auto* g = qobject_cast<StringGrid*>(target)) {
    for (int row = 0; row < g->rowCount(); ++row)
      for (int col = 0; col < g->columnCount(); ++col) r.state << QString("cell %1 %2 %3").arg(col).arg(row).arg(g->cell(col, row));
    // A cell editor still open holds text apart from the cell's, so its state is recorded too.
    if (auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget()); ed && g->isAncestorOf(ed))
      r.state << "editor " << editState(ed);
  }
  if (QWidget* f = QApplication::focusWidget()) r.state << "focus " + f->objectName();
  return r;
}

Edit* plainEdit(QWidget* window, QStringList& log, const char* text = "old") {
  Edit* e = makeEdit(window, "edTyped", text, 10, 10, 120, 20);
  // Connected after makeEdit, so nothing from building the edit is logged.
  logEdit(e, log);
  makeEdit(window, "edNext", "", 10, 40, 120, 20);  // where Tab goes
  return e;
}

QWidget* grid(QWidget* window, QStringList& log, const QString& mask) {
  auto* g = new StringGrid(3, 3, 1, window);
  g->setObjectName("sgTyped");
  g->setGeometry(10, 10, 150, 80);
  g->setEditable(true);
  // The two kinds of cell editor: a length limit of 6 without a mask, otherwise the mask.
  if (mask.isEmpty()) g->setEditorMaxLength(6);
  else g->setEditorMask(mask);
  // Logging inside the filter compares how often, in what order and for which cell it is asked,
  // not just what ends up in the cell.
  g->setKeyFilter([&log](int col, int row, QChar c) {
    log << QString("filter %1 %2 %3").arg(col).arg(row).arg(c);
    return hexKeyFilter(c);
  });
  g->setCell(1, 1, "AB");
  QObject::connect(g, &StringGrid::cellEdited, [&log, g](int col, int row) {
    log << QString("cell edited %1 %2 %3").arg(col).arg(row).arg(g->cell(col, row));
  });
  g->setCurrentCell(1, 1);
  return g;
}

struct Case {
  const char* name;
  // Runs twice for each case, once for each way of typing, so it must make all its controls anew
  // in the window it is given.
  Build build;
  QString text;
};

TEST(ScriptTyping, EachControlEndsAsWithEveryKeyTypedAlone) {
  const QString cyrillic = QString::fromUtf8("Привет, мир! Ёж ъ");
  const QString longText = QString("0123456789abcdef").repeated(100);
  const Case cases[] = {
      {"plain edit", [](QWidget* w, QStringList& l) { return plainEdit(w, l); }, "Hello, world 42"},
      {"plain edit, Cyrillic and a symbol outside the BMP", [](QWidget* w, QStringList& l) { return plainEdit(w, l); },
       cyrillic + QString::fromUtf8(" \U0001D11E.")},
      {"plain edit, control keys", [](QWidget* w, QStringList& l) { return plainEdit(w, l); },
       QString("ab\bc\rde\x1b" "f\x01g\th")},
      {"plain edit, longer than its maximum", [](QWidget* w, QStringList& l) {
         Edit* e = plainEdit(w, l, "");
         // Of the 1600 characters typed only the first 25 fit: the 16 digits once, then 012345678.
         e->setMaxLength(25);
         return e;
       }, longText},
      {"edit with the hex key filter", [](QWidget* w, QStringList& l) {
         Edit* e = plainEdit(w, l);
         installCharFilter(e, hexKeyFilter);
         return e;
       }, "1g2a zF\b9" + longText},
      {"mask edit with the hex filter", [](QWidget* w, QStringList& l) {
         MaskEdit* e = makeMaskEdit(w, "meTyped", "!AAAA;1;_", "12", true, 10, 10, 60, 20);
         logEdit(e, l);
         return e;
       }, "a-b9c\bde"},
      {"mask edit with optional places, Cyrillic", [](QWidget* w, QStringList& l) {
         MaskEdit* e = makeMaskEdit(w, "meTyped", "!aaaaaa;1;_", "", false, 10, 10, 60, 20);
         logEdit(e, l);
         return e;
       }, cyrillic},
      {"mask edit without a mask (upper case)", [](QWidget* w, QStringList& l) {
         auto* e = new MaskEdit(w);
         e->setObjectName("meTyped");
         e->setGeometry(10, 10, 120, 20);
         logEdit(e, l);
         return e;
       }, cyrillic + longText},
      {"grid cell editor", [](QWidget* w, QStringList& l) { return grid(w, l, {}); }, "x1a5g7b"},
      {"grid cell editor, committed by Return", [](QWidget* w, QStringList& l) { return grid(w, l, {}); },
       "c4\rd"},
      {"grid cell editor with a mask", [](QWidget* w, QStringList& l) { return grid(w, l, "!AA;1;_"); }, "9fe\t1"},
      // Handlers that watch each key and each text: a filter that clears the
      // edit on '#', and a change handler that corrects what it is given.
      {"edit whose handlers watch the keys", [](QWidget* w, QStringList& l) {
         Edit* e = plainEdit(w, l);
         struct Hash : QObject {
           bool eventFilter(QObject* o, QEvent* ev) override {
             // Needs each character as a key press of its own: a "#" arriving inside a longer text
             // would not match.
             if (ev->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(ev)->text() != "#") return false;
             static_cast<QLineEdit*>(o)->clear();
             // The key is eaten, so "#" clears the edit and is not inserted itself.
             return true;
           }
         };
         auto* hash = new Hash;
         // The edit owns the filter and deletes it with itself.
         hash->setParent(e);
         e->installEventFilter(hash);
         QObject::connect(e, &QLineEdit::textChanged, e, [e, &l](const QString& t) {
           l << QString("handler cursor %1").arg(e->cursorPosition());
           // setText fires textChanged again from inside this handler; the nested call finds no
           // double blank and stops there. Blanks come one at a time, so "de   f" never holds more
           // than two and ends as "de f".
           if (t.contains("  ")) e->setText(QString(t).replace("  ", " "));
         });
         return e;
       }, "ab  c#de   f#" + longText},
      {"editable combo box", [](QWidget* w, QStringList& l) {
         auto* cb = new QComboBox(w);
         cb->setObjectName("cbTyped");
         cb->setGeometry(10, 10, 120, 22);
         cb->setEditable(true);
         cb->addItems({"9600", "19200"});
         // The line edit exists only once the box is editable. By now addItems has made 9600 the
         // current text, so that change is not in the log.
         logEdit(cb->lineEdit(), l);
         QObject::connect(cb, &QComboBox::currentTextChanged, [&l](const QString& t) { l << "combo " + t; });
         return cb;
       }, "384\b00\r"},
  };
  for (const Case& c : cases) {
    const Result byKey = typeInto(c.build, c.text, false);
    const Result typed = typeInto(c.build, c.text, true);
    EXPECT_EQ(typed.log, byKey.log) << c.name;
    EXPECT_EQ(typed.state, byKey.state) << c.name << "\n  by key: " << byKey.state.join(" | ").toStdString();
    // Two empty logs would be equal as well; this catches a case whose keys reached nothing.
    EXPECT_FALSE(byKey.log.isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace fc
