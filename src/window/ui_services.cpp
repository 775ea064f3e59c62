#include "ui_services.h"

#include <QFileDialog>
#include <QMessageBox>

namespace fc {

void UiServices::message(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, QString(), text);
}

QString UiServices::openFileName(QWidget* parent, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

}  // namespace fc
