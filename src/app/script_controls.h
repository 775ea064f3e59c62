#pragma once
// Finding a script's controls by object name and reading what they show.
#include <QObject>
#include <QPoint>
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

// Looks the name up on the form. Without allowProp a property suffix is an error.
// Returns the error text, or empty.
QString resolveTarget(QWidget& form, const QString& word, bool allowProp, ScriptTarget& out);

// The lines `print` writes, as (label, value) pairs: "label: value".
using ShownLines = std::vector<std::pair<QString, QString>>;
// What the control shows; cell is the COL ROW of a grid (or 0 LINE of a memo).
// Returns the error text, or empty.
QString shownLines(QWidget& form, const ScriptTarget& t, std::optional<QPoint> cell,
                   ShownLines& out);

}  // namespace fc
