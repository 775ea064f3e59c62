#include "trace_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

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

TraceFile::TraceFile()
    : m_report([](const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }) {}

bool TraceFile::open(const QString& path) {
  m_file.setFileName(path);
  // Unbuffered: a line that could not be written must not linger and be
  // tried again when the file closes. A pipe cannot be appended to.
  QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered;
  const QFileInfo info(path);
  if (!info.exists() || info.isFile()) mode |= QIODevice::Append;
  return m_file.open(mode);
}

void TraceFile::write(const ExchangeRecord& r) {
  if (!m_file.isOpen() || m_failed) return;
  const QByteArray line = (traceLine(r) + "\n").toUtf8();
  if (m_file.write(line) == line.size()) return;
  m_failed = true;
  m_report(QString("fire-console: cannot write the trace to %1: %2; tracing stops")
               .arg(m_file.fileName(), m_file.errorString()));
  m_file.close();
}

}  // namespace fc
