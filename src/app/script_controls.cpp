/*
 * Turns a word of a script into an object on the form, then reads that object as label and value
 * pairs. resolveTarget splits the word, finds the base name directly or through a ControlCache,
 * and fills a ScriptTarget; shownLines takes that target and branches on the property first, then
 * on the kind of widget. Errors travel as returned text and an empty string means success, so the
 * result has to be tested before the output is used.
 */
#include "script_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "script_words.h"
#include "window/colours.h"
#include "window/line_log.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

namespace {

const QStringList& propNames() {
  // propertyLine tests for the first four by name and takes whatever is left as the caption, so a
  // name added here needs a branch there.
  static const QStringList names{"color", "enabled", "visible", "hint", "caption"};
  return names;
}

QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Edits, memos, grids and combo boxes are window-coloured; the rest take the form's colour.
QColor widgetColour(const QWidget* w) {
  // A colour set on the widget itself wins over the default for its class, so it is looked at
  // first.
  if (w->property("fcColor").isValid()) return colorOf(w);
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
      qobject_cast<const QComboBox*>(w))
    return clWindow;
  return clBtnFace;
}

// An empty caption is still a caption: nullopt is kept for widgets that have none, which lets the
// callers report an error instead of a blank value.
std::optional<QString> captionOf(QWidget& form, const QWidget* w) {
  if (w == &form) return form.windowTitle();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return std::nullopt;
}

// The lines of a memo of either kind; nullopt for a control that is no memo.
std::optional<QStringList> memoLines(const QWidget* w) {
  if (auto* log = qobject_cast<const LineLog*>(w)) return log->lines();
  if (auto* m = qobject_cast<const Memo*>(w)) return m->lines();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
    // Splitting an empty text would give one empty line; an empty document has to count as no
    // lines.
    if (e->document()->isEmpty()) return QStringList{};
    return e->toPlainText().split('\n');
  }
  return std::nullopt;
}

// Coordinates count from 0 and must not be negative on entry: with 3 columns, column 2 is accepted
// and column 3 gives the error.
QString cellRangeError(const StringGrid* g, QPoint c) {
  if (c.x() >= g->columnCount() || c.y() >= g->rowCount())
    return QString("%1 has no cell %2 %3").arg(g->objectName()).arg(c.x()).arg(c.y());
  return {};
}

QString propertyLine(QWidget& form, const ScriptTarget& t, std::optional<QPoint> cell,
                     QString& value) {
  if (!t.widget) {
    // A timer has only the one flag worth reading.
    auto* timer = qobject_cast<QTimer*>(t.object);
    if (timer && t.prop == "enabled" && !cell) {
      // For a timer, enabled means that it is running.
      value = flag(timer->isActive());
      return {};
    }
    return QString("%1 has no %2").arg(t.name, t.prop);
  }
  // A cell is dealt with before the widget's own properties, which would ignore it without an
  // error.
  if (cell) {
    auto* g = qobject_cast<StringGrid*>(t.widget);
    if (!g || t.prop != "color") return QString("COL ROW only go with the color of a grid");
    if (QString e = cellRangeError(g, *cell); !e.isEmpty()) return e;
    value = colorName(g->drawnColour(cell->x(), cell->y()));
    return {};
  }
  const QWidget* w = t.widget;
  if (t.prop == "color") value = colorName(widgetColour(w));
  else if (t.prop == "enabled") value = flag(w->isEnabled());
  // An offscreen run may never show the window: visible means not hidden within it.
  else if (t.prop == "visible") value = flag(w == &form ? !w->isHidden() : w->isVisibleTo(&form));
  else if (t.prop == "hint") value = w->toolTip();
  else if (auto c = captionOf(form, w)) value = *c;
  else return QString("%1 has no caption").arg(t.name);
  return {};
}

}  // namespace

namespace {

// findChild does not consider the object it is called on, so the form's own name is compared
// first. Widgets go before other objects: where a widget and a timer share a name, the widget is
// found.
QObject* findOnForm(QWidget& form, const QString& name) {
  if (name == form.objectName()) return &form;
  if (QWidget* w = form.findChild<QWidget*>(name)) return w;
  return form.findChild<QObject*>(name);
}

}  // namespace

// Tries the last name, then the hash, then the form. Entries are keyed by name alone, so one cache
// must serve one form.
QObject* ControlCache::find(QWidget& form, const QString& name) {
  // The pointer turns null when its object is destroyed, and comparing the name catches one that
  // was renamed.
  auto alive = [&name](const QPointer<QObject>& p) { return p && p->objectName() == name; };
  if (name == m_lastName && alive(m_last)) return m_last;
  QObject* obj = nullptr;
  auto it = m_found.constFind(name);
  if (it != m_found.constEnd() && alive(*it)) {
    obj = *it;
  } else {
    obj = findOnForm(form, name);
    // A failed search is not stored, so a control created later under this name is still found.
    if (obj) m_found.insert(name, obj);
  }
  m_lastName = name;
  m_last = obj;
  return obj;
}

// For example, "spAddrK.up.enabled" gives the property "enabled", the name "spAddrK.up" and the
// child button "up" of spAddrK as the object.
QString resolveTarget(QWidget& form, const QString& word, bool allowProp, ScriptTarget& out,
                      ControlCache* cache) {
  // Clears what an earlier call left, so that after an error the object and widget are null.
  out = ScriptTarget{};
  auto found = [&out](QString name, QObject* obj) {
    out.name = std::move(name);
    out.object = obj;
    out.widget = qobject_cast<QWidget*>(obj);
    return QString();
  };
  if (!word.isEmpty() && !word.contains('.')) {  // a plain name, as most lines give: no split
    QObject* obj = cache ? cache->find(form, word) : findOnForm(form, word);
    if (!obj) return QString("unknown control %1").arg(quotedWord(word));
    return found(word, obj);
  }
  QStringList parts = word.split('.');
  // The property comes off before the parts are counted: NAME.up.PROP keeps within the limit of
  // two, while NAME.up.down does not.
  if (parts.size() > 1 && propNames().contains(parts.last())) {
    if (!allowProp) return QString("%1: a property cannot be used here").arg(quotedWord(word));
    out.prop = parts.takeLast();
  }
  const QString& base = parts.first();
  if (base.isEmpty() || parts.size() > 2) return QString("unknown control %1").arg(quotedWord(word));
  QObject* obj = cache ? cache->find(form, base) : findOnForm(form, base);
  if (!obj) return QString("unknown control %1").arg(quotedWord(base));
  if (parts.size() == 2) {
    // A spin button's halves are its child buttons "up" and "down".
    const QString& half = parts[1];
    QObject* child = nullptr;
    // Any other half leaves the child null and ends in the error below.
    if (half == "up" || half == "down")
      child = obj->findChild<QAbstractButton*>(half, Qt::FindDirectChildrenOnly);
    if (!child) return QString("unknown control %1").arg(quotedWord(parts.join('.')));
    obj = child;
  }
  return found(parts.join('.'), obj);
}

QString shownLines(QWidget& form, const ScriptTarget& t, std::optional<QPoint> cell,
                   ShownLines& out) {
  // The list is filled only on success, so after an error it is empty.
  out.clear();
  if (!t.prop.isEmpty()) {
    QString value;
    if (QString e = propertyLine(form, t, cell, value); !e.isEmpty()) return e;
    out.emplace_back(t.name + '.' + t.prop, value);
    return {};
  }
  QWidget* w = t.widget;
  if (!w) return QString("%1 shows no text").arg(t.name);
  if (auto* g = qobject_cast<StringGrid*>(w)) {
    if (cell) {
      if (QString e = cellRangeError(g, *cell); !e.isEmpty()) return e;
      out.emplace_back(t.name, g->cell(cell->x(), cell->y()));
      return {};
    }
    // Rows are labelled from 0, fixed rows included: cells a and b in row 2 of a grid G give the
    // label "G[2]" and the value "a|b".
    for (int r = 0; r < g->rowCount(); ++r)
      out.emplace_back(QString("%1[%2]").arg(t.name).arg(r), g->rowTexts(r).join('|'));
    return {};
  }
  if (const auto memo = memoLines(w)) {
    const QStringList& lines = *memo;
    if (cell) {
      if (cell->x() != 0) return QString("a memo has only column 0");
      // A line past the end reads as empty text, where a grid would report an error.
      out.emplace_back(t.name, cell->y() < lines.size() ? lines[cell->y()] : QString());
      return {};
    }
    // An empty memo adds no pairs and still succeeds.
    for (int i = 0; i < lines.size(); ++i)
      out.emplace_back(QString("%1[%2]").arg(t.name).arg(i), lines[i]);
    return {};
  }
  if (cell) return QString("COL ROW only go with a grid or a memo");
  // A MaskEdit is also a QLineEdit, so it must be tested first or it would be read through text()
  // instead of maskText().
  if (auto* me = qobject_cast<MaskEdit*>(w)) out.emplace_back(t.name, me->maskText());
  else if (auto* le = qobject_cast<QLineEdit*>(w)) out.emplace_back(t.name, le->text());
  else if (auto* cb = qobject_cast<QComboBox*>(w)) out.emplace_back(t.name, cb->currentText());
  else if (auto c = captionOf(form, w)) out.emplace_back(t.name, *c);
  else return QString("%1 shows no text").arg(t.name);
  return {};
}

}  // namespace fc
