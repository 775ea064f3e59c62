#include "trace_file.h"

#include "link/exchange_trace.h"

namespace fc {

QString traceLine(const ExchangeRecord& r) { return QString::fromStdString(exchangeTraceLine(r)); }

bool TraceFile::open(const QString& path) {
  m_file.setFileName(path);
  return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TraceFile::write(const ExchangeRecord& r) {
  if (!m_file.isOpen()) return;
  m_file.write((traceLine(r) + "\n").toUtf8());
  m_file.flush();
}

}  // namespace fc
