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

QString UiServices::saveFileName(QWidget* parent, const QString& filters, QString* chosen) {
  return QFileDialog::getSaveFileName(parent, QString(), QString(), filters, chosen);
}

}  // namespace fc
