#include "trace_file.h"

#include <QDateTime>

namespace fc {

namespace {

QString hexBytes(const std::vector<uint8_t>& b) {
  QString out;
  for (uint8_t v : b) out += QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
  return out.isEmpty() ? QString("-") : out;
}

}  // namespace

QString traceLine(const ExchangeRecord& r) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(r.time.time_since_epoch());
  const QString when = QDateTime::fromMSecsSinceEpoch(ms.count()).toString("yyyy-MM-ddTHH:mm:ss.zzz");
  return QString("%1 %2 out=%3 in=%4 status=\"%5\"")
      .arg(when, QString::fromStdString(r.link), hexBytes(r.sent), hexBytes(r.received),
           QString::fromStdString(r.status));
}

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
