#pragma once
// --trace: one line per exchange.
#include <QFile>
#include <QString>
#include <functional>

#include "link/transaction.h"

namespace fc {

// "2026-12-30T04:26:08.123 TCP out=FF02... in=... status=..."
QString traceLine(const ExchangeRecord& r);

class TraceFile {
 public:
  TraceFile();
  bool open(const QString& path);
  // After the first failed write (a reader that went away, a full disk) the
  // trace says so once through the report and writes no more.
  void write(const ExchangeRecord& r);
  // A serial port that did not open, with the reason the system gave.
  void writeOpenFailure(const QString& link, const QString& reason);
  bool failed() const { return m_failed; }
  // Why the file did not open or the last write failed, in the system's words.
  QString error() const { return m_file.errorString(); }
  void setReport(std::function<void(const QString&)> report) { m_report = std::move(report); }

 private:
  void writeLine(const QString& line);

  QFile m_file;
  bool m_failed = false;
  std::function<void(const QString&)> m_report;
};

}  // namespace fc
