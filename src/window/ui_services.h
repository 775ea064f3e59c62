#pragma once
// The few things the console asks of the engineer outside its own controls:
// a message box and the open-file dialog. The script runner replaces both.
#include <QString>

class QWidget;

namespace fc {

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void message(QWidget* parent, const QString& text);
  // Empty when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& filter);
};

}  // namespace fc
