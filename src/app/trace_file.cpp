#include "trace_file.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "event_journal.h"
#include "link/exchange_trace.h"

namespace fc {

QString traceLine(const ExchangeRecord& r) { return QString::fromStdString(exchangeTraceLine(r)); }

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

void TraceFile::write(const ExchangeRecord& r) { writeLine(traceLine(r)); }

void TraceFile::writeOpenFailure(const QString& link, const QString& reason) {
  writeLine(QString::fromStdString(openFailureTraceLine(std::chrono::system_clock::now(), link.toStdString(),
                                                        reason.toStdString())));
}

void TraceFile::writeLine(const QString& text) {
  if (!m_file.isOpen() || m_failed) return;
  const QByteArray line = (text + "\n").toUtf8();
  errno = 0;
  if (m_file.write(line) == line.size()) return;
  const int writeErrno = errno;  // before anything else can change it
  const QString why = shortWriteReason(m_file, writeErrno, m_file.errorString());
  m_failed = true;
  m_report(QString("fire-console: cannot write the trace to %1: %2; tracing stops").arg(m_file.fileName(), why));
  m_file.close();
}

}  // namespace fc
