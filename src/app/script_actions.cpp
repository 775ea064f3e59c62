#include "script_actions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <vector>

#include "script_words.h"
#include "window/line_log.h"

#include "script_input.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

namespace {

QString gridCheck(const ScriptTarget& t, QPoint cell, StringGrid*& grid) {
  grid = qobject_cast<StringGrid*>(t.widget);
  if (!grid) return QString("%1 is not a grid").arg(t.name);
  if (cell.x() >= grid->columnCount() || cell.y() >= grid->rowCount())
    return QString("%1 has no cell %2 %3").arg(t.name).arg(cell.x()).arg(cell.y());
  return {};
}

// An edit lays its whole text out again after every key it takes (to draw
// it), so a long text typed key by key costs the square of its length. While
// the keys of one `type` arrive, the edits they reach echo nothing: there is
// nothing to lay out, and text, cursor, selection, filters and change signals
// are what they are with the echo on. Afterwards each shows its text again,
// laid out once. A masked edit is left as it is: it is only as long as its
// mask, and what it shows is what it reads (maskText).
class QuietEdits {
 public:
  QuietEdits() = default;
  QuietEdits(const QuietEdits&) = delete;
  QuietEdits& operator=(const QuietEdits&) = delete;
  ~QuietEdits() {
    for (const Quiet& q : m_edits) {
      if (!q.edit) continue;
      q.edit->setEchoMode(QLineEdit::Normal);
      q.edit->setInputMethodHints(q.hints);
    }
  }

  // For every key: an edit already quiet is passed over, and a grid's editor
  // joins once the first key has opened it.
  void add(QWidget* w) {
    auto* le = qobject_cast<QLineEdit*>(w);
    if (!le || le->echoMode() != QLineEdit::Normal || !le->inputMask().isEmpty()) return;
    if (auto* me = qobject_cast<MaskEdit*>(le); me && !me->editMask().isEmpty()) return;
    m_edits.push_back({le, le->inputMethodHints()});
    le->setEchoMode(QLineEdit::NoEcho);
  }

 private:
  struct Quiet {
    QPointer<QLineEdit> edit;
    Qt::InputMethodHints hints;
  };
  std::vector<Quiet> m_edits;
};

}  // namespace

QString setControlText(const ScriptTarget& t, const QString& text) {
  QWidget* w = t.widget;
  if (auto* me = qobject_cast<MaskEdit*>(w)) {
    me->setMaskText(text);
    return {};
  }
  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    le->setText(text);
    return {};
  }
  if (auto* cb = qobject_cast<QComboBox*>(w)) {
    if (cb->isEditable()) {
      cb->setEditText(text);
      return {};
    }
    const int i = cb->findText(text);
    if (i < 0) return QString("%1 has no item \"%2\"").arg(t.name, quotedWord(text));
    cb->setCurrentIndex(i);
    return {};
  }
  return QString("set: %1 is not an edit, mask edit or combo box").arg(t.name);
}

QString typeIntoControl(const ScriptTarget& t, const QString& text) {
  QWidget* target = t.widget;
  if (!target) return QString("type: %1 is not a control").arg(t.name);
  if (auto* cb = qobject_cast<QComboBox*>(target); cb && cb->lineEdit()) target = cb->lineEdit();
  // As if tabbed into: the focus arrives and an edit's whole text is selected,
  // so what is typed replaces it.
  target->setFocus(Qt::TabFocusReason);
  if (auto* le = qobject_cast<QLineEdit*>(target)) le->selectAll();
  QuietEdits quiet;
  for (QChar c : text) {
    // A grid opens its in-place editor on the first key; the rest go there.
    QWidget* to = target;
    QWidget* focus = QApplication::focusWidget();
    if (focus && target->isAncestorOf(focus)) to = focus;
    quiet.add(to);
    sendKey(to, keyOfChar(c), Qt::NoModifier, QString(c));
  }
  return {};
}

QString clickControl(const ScriptTarget& t) {
  if (auto* b = qobject_cast<QAbstractButton*>(t.widget)) {
    // As the mouse does, a button that takes the focus on a click takes it
    // first: a cell's open editor commits, so a write sends what was typed.
    if (b->isEnabled() && (b->focusPolicy() & Qt::ClickFocus)) b->setFocus(Qt::MouseFocusReason);
    b->click();
    return {};
  }
  if (auto* l = qobject_cast<QLabel*>(t.widget)) {
    sendClick(l, l->rect().center());
    return {};
  }
  return QString("cannot click %1: not a button, static text, label or spin-button half")
      .arg(t.name);
}

QString doubleClickControl(const ScriptTarget& t) {
  if (auto* le = qobject_cast<QLineEdit*>(t.widget)) {
    sendDoubleClick(le, le->rect().center());
    return {};
  }
  if (auto* e = qobject_cast<QAbstractScrollArea*>(t.widget); e && (qobject_cast<QPlainTextEdit*>(e) || qobject_cast<LineLog*>(e))) {
    sendDoubleClick(e->viewport(), e->viewport()->rect().center());
    return {};
  }
  if (qobject_cast<StringGrid*>(t.widget)) return QString("dblclick %1 needs COL ROW").arg(t.name);
  return QString("cannot double-click %1: not an edit, mask edit or memo").arg(t.name);
}

QString doubleClickCell(const ScriptTarget& t, QPoint cell) {
  StringGrid* g = nullptr;
  if (QString e = gridCheck(t, cell, g); !e.isEmpty()) return e;
  // Grids have no scroll bars; bring the cell into view as the keyboard would.
  g->scrollToCell(cell.x(), cell.y());
  sendDoubleClick(g->viewport(), g->cellRect(cell.x(), cell.y()).center());
  return {};
}

QString editGridCell(const ScriptTarget& t, QPoint cell, const QString& text) {
  StringGrid* g = nullptr;
  if (QString e = gridCheck(t, cell, g); !e.isEmpty()) return e;
  if (!g->editable()) return QString("%1 cannot be edited").arg(t.name);
  if (cell.y() < g->fixedRows()) return QString("row %1 of %2 is fixed").arg(cell.y()).arg(t.name);
  // Through the key filter and the length limit as if typed: a hex cell
  // must not hold a letter the write would turn into some other byte.
  QString value;
  for (QChar c : text)
    if (const auto kept = g->filterKey(cell.x(), cell.y(), c)) value += *kept;
  if (g->editorMask().isEmpty() && g->editorMaxLength() > 0) value.truncate(g->editorMaxLength());
  if (!g->editorMask().isEmpty()) {
    MaskEdit editor;
    editor.setEditMask(g->editorMask());
    editor.setMaskText(value);
    value = editor.maskText();
  }
  g->editCell(cell.x(), cell.y(), value);
  return {};
}

}  // namespace fc
