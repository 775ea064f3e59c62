#include "event_journal.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fc {

QString defaultJournalPath() {
  // On Linux and macOS this is $XDG_DATA_HOME or ~/.local/share, on Windows
  // the local application data folder.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         "/fire-console/events.log";
}

QString journalLine(const QDateTime& when, const QString& link, const QString& address,
                    const QString& line) {
  return when.toString("yyyy-MM-dd HH:mm:ss") + "  " + link + "  K=" + address + "  " + line;
}

QString shortWriteReason(const QFileDevice& file, int writeErrno, const QString& otherwise) {
  if (file.error() != QFileDevice::NoError) return file.errorString();
  return writeErrno != 0 ? QString::fromLocal8Bit(std::strerror(writeErrno)) : otherwise;
}

EventJournal::EventJournal(Options options) : m_options(std::move(options)) {}

EventJournal::~EventJournal() {
  if (!m_waiting.isEmpty()) (void)writeWaiting();
}

bool EventJournal::fail(const QString& why) {
  m_error = why;
  m_file.close();
  return false;
}

bool EventJournal::openFile() {
  if (m_file.isOpen() && isFileAtPath(m_file, m_options.path)) return true;
  m_file.close();
  const QFileInfo info(m_options.path);
  // A FIFO or a device would block the window, a directory cannot be written.
  if (info.exists() && !info.isFile()) return fail("it is not a regular file");
  if (!QDir().mkpath(info.absolutePath())) return fail("cannot make the folder " + info.absolutePath());
  m_file.setFileName(m_options.path);
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return fail(m_file.errorString());
  // A console that died in the middle of a write left half a line: the next
  // line must not be glued to it.
  m_lineOpen = false;
  QFile last(m_options.path);
  char c = '\n';
  if (m_file.size() > 0 && last.open(QIODevice::ReadOnly) && last.seek(last.size() - 1) && last.getChar(&c))
    m_lineOpen = c != '\n';
  return true;
}

void EventJournal::rotate() {
  m_file.close();
  const QString& p = m_options.path;
  // Another console writing the same journal may hold the file so that it
  // cannot be moved (Windows): it then stays the current file for now. The
  // earlier files must not move either, or each append would push one more
  // of them out until none is left.
  if (!fileCanBeMoved(p)) return;
  // So must an earlier file held open (a viewer on Windows): the ones above
  // it would move on while it stays, and the oldest be removed at every append.
  for (int i = 1; i < m_options.keep; ++i) {
    const QString earlier = p + "." + QString::number(i);
    if (QFile::exists(earlier) && !fileCanBeMoved(earlier)) return;
  }
  if (m_options.keep <= 0) {
    QFile::remove(p);
    return;
  }
  QFile::remove(p + "." + QString::number(m_options.keep));
  for (int i = m_options.keep - 1; i >= 1; --i)
    QFile::rename(p + "." + QString::number(i), p + "." + QString::number(i + 1));
  QFile::rename(p, p + ".1");
}

bool EventJournal::append(const QStringList& lines, const QDateTime& when, const QString& link,
                          const QString& address) {
  for (const QString& l : lines) m_waiting += journalLine(when, link, address, l).toUtf8() + '\n';
  if (m_waiting.size() > kMaxWaitingBytes) {
    // Kept whole: the oldest lines go, never a part of one.
    const qsizetype cut = m_waiting.indexOf('\n', m_waiting.size() - kMaxWaitingBytes);
    m_waiting.remove(0, cut + 1);
  }
  if (m_waiting.isEmpty()) return true;
  return writeWaiting();
}

bool EventJournal::writeWaiting() {
  if (!openFile()) return false;
  if (m_options.rotateBytes > 0 && m_file.size() > 0 &&
      m_file.size() + m_waiting.size() > m_options.rotateBytes) {
    rotate();
    if (!openFile()) return false;
  }
  const QByteArray text = m_lineOpen ? '\n' + m_waiting : m_waiting;
  // One unbuffered write: the lines are with the system when it returns, so
  // a killed console loses none of them.
  errno = 0;
  const qint64 written = m_file.write(text);
  const int writeErrno = errno;
  if (written != text.size()) {
    // A full disk or a size limit takes only the first part: that part goes
    // again, so it must not stay, and half a line would join the next one.
    const QString why = shortWriteReason(m_file, writeErrno, QStringLiteral("the disk took only part of it"));
    if (written > 0) (void)m_file.resize(m_file.size() - written);
    return fail(why);
  }
  // With the system now: a failure to force them out must not write them twice.
  m_waiting.clear();
  m_lineOpen = false;
  if (!syncFileData(m_file)) return fail("cannot force the journal to the disk");
  m_error.clear();
  return true;
}

}  // namespace fc
