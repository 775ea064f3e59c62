#include "script_ui.h"

#include <QStringList>

namespace fc {

void ScriptUi::message(QWidget*, const QString& text) {
  if (!m_out) return;
  // Line by line, so that every line of the output says what it is.
  for (const QString& line : text.split('\n')) m_out(QStringLiteral("message: ") + line);
}

QString ScriptUi::openFileName(QWidget*, const QString&) {
  // No one is there to answer a dialog: without a `file` it is cancelled.
  QString path = m_nextFile;
  m_nextFile.clear();
  return path;
}

QString ScriptUi::saveFileName(QWidget* parent, const QString& filters, QString* chosen) {
  const QString path = openFileName(parent, filters);
  const QStringList list = filters.split(";;");
  if (chosen && !list.isEmpty()) {
    *chosen = list.first();
    for (const QString& f : list) {
      // "CSV (*.csv)": the name ends in one of the patterns.
      const qsizetype open = f.indexOf("(*"), close = f.indexOf(')', open);
      if (open < 0 || close < 0) continue;
      for (const QString& pat : f.mid(open + 2, close - open - 2).split(" *"))
        if (!pat.isEmpty() && pat != "." && path.endsWith(pat, Qt::CaseInsensitive)) *chosen = f;
    }
  }
  return path;
}

}  // namespace fc
