#pragma once
// What a running script puts in place of the message box and the file dialog.
#include <QString>
#include <functional>

#include "window/ui_services.h"

namespace fc {

using LineSink = std::function<void(const QString& line)>;

class ScriptUi : public UiServices {
 public:
  explicit ScriptUi(LineSink out) : m_out(std::move(out)) {}

  // Printed as "message: TEXT", each line of a longer text so; the handler
  // goes on as if the box was closed.
  void message(QWidget* parent, const QString& text) override;
  // The path given by the last `file` command, once; otherwise cancelled.
  QString openFileName(QWidget* parent, const QString& filter) override;
  // The same path answers a save dialog; its filter is the one whose
  // pattern matches the name's ending, else the first.
  QString saveFileName(QWidget* parent, const QString& filters, QString* chosen) override;

  void setNextFile(const QString& path) { m_nextFile = path; }

 private:
  LineSink m_out;
  QString m_nextFile;
};

}  // namespace fc
