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

}  // namespace fc
