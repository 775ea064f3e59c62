#include "script_ui.h"

namespace fc {

void ScriptUi::message(QWidget*, const QString& text) {
  if (m_out) m_out(QStringLiteral("message: ") + text);
}

QString ScriptUi::openFileName(QWidget*, const QString&) {
  // No one is there to answer a dialog: without a `file` it is cancelled.
  QString path = m_nextFile;
  m_nextFile.clear();
  return path;
}

}  // namespace fc
