#pragma once
// --trace: one line per exchange.
#include <QFile>
#include <QString>

#include "link/transaction.h"

namespace fc {

// "2026-12-30T04:26:08.123 TCP out=FF02... in=... status=..."
QString traceLine(const ExchangeRecord& r);

class TraceFile {
 public:
  bool open(const QString& path);
  void write(const ExchangeRecord& r);

 private:
  QFile m_file;
};

}  // namespace fc
