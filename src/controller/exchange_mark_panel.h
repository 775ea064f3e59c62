#pragma once
// The outcome of every exchange, beside the status texts that stay as they
// are: a bar over the status edit lights green after a good exchange and red
// after a failed one for about a second, and the edit's hint tells the last
// exchange's command, bytes and result. Lasting notices (a journal that
// cannot be written) follow in the same hint, after the reason a port did
// not open while the status says so.
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "link/transaction.h"

class QLineEdit;
class QWidget;

namespace fc {

class ExchangeMarkPanel : public QObject {
  Q_OBJECT
 public:
  enum class Mark { None, Ok, Failed };
  static constexpr int kLitMs = 1000;

  ExchangeMarkPanel(QWidget* form, QLineEdit* status);

  void exchanged(const ExchangeRecord& r, int command);
  // The job's last exchange went well but an earlier one failed.
  void failureKept(const QString& status);
  void addNotice(const QString& text);
  // A notice whose cause is over.
  void removeNotice(const QString& text);
  // Why the port did not open, first in the hint while it holds; empty: none.
  void setOpenFailure(const QString& reason);

  Mark mark() const { return m_mark; }
  QWidget* markWidget() const { return m_bar; }

 private:
  void setMark(Mark m);
  void updateHint();

  QLineEdit* m_status;
  QWidget* m_bar;
  QTimer m_off;
  Mark m_mark = Mark::None;
  QString m_last;
  QString m_openFailure;
  QStringList m_notices;
};

}  // namespace fc
