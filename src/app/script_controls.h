#pragma once
// Finding a script's controls by object name and reading what they show.
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

namespace fc {

// A control as a script names it: "NAME", "NAME.up", "NAME.PROP", "NAME.up.PROP".
struct ScriptTarget {
  QString name;            // as written, without the property
  QString prop;            // empty, or color / enabled / visible / hint / caption
  QObject* object = nullptr;
  QWidget* widget = nullptr;  // null for a non-widget such as a timer
};

// Controls a script has named before: a script names the same few controls
// thousands of times, and a search of the form's whole tree each time costs
// more than the click. A control that is gone or renamed is searched again.
class ControlCache {
 public:
  QObject* find(QWidget& form, const QString& name);

 private:
  QHash<QString, QPointer<QObject>> m_found;
  // The name of the line before: scripts often name one control many times over.
  QString m_lastName;
  QPointer<QObject> m_last;
};

// Looks the name up on the form (through the cache, when given). Without
// allowProp a property suffix is an error. Returns the error text, or empty.
QString resolveTarget(QWidget& form, const QString& word, bool allowProp, ScriptTarget& out,
                      ControlCache* cache = nullptr);

// The lines `print` writes, as (label, value) pairs: "label: value".
using ShownLines = std::vector<std::pair<QString, QString>>;
// What the control shows; cell is the COL ROW of a grid (or 0 LINE of a memo).
// Returns the error text, or empty.
QString shownLines(QWidget& form, const ScriptTarget& t, std::optional<QPoint> cell,
                   ShownLines& out);

}  // namespace fc
