#pragma once
// The few things the console asks of the engineer outside its own controls:
// a message box and the open- and save-file dialogs. The script runner replaces them.
#include <QString>

class QWidget;

namespace fc {

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void message(QWidget* parent, const QString& text);
  // Empty when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& filter);
  // Filters as for the open dialog, ";;" between them; *chosen gets the one
  // the engineer took. Empty when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& filters, QString* chosen);
};

}  // namespace fc
