#pragma once
// The event journal: every event line the console shows is appended to a
// file at once, with the PC's time, the link and the controller address, so
// that what the engineer saw outlives the memo, the window and a crash.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace fc {

// $XDG_DATA_HOME/fire-console/events.log (~/.local/share/... without it; on
// Windows the local application data folder).
QString defaultJournalPath();

// "2026-12-30 18:20:01  TCP 127.0.0.1:1001  K=03  <line as shown>"
QString journalLine(const QDateTime& when, const QString& link, const QString& address,
                    const QString& line);

class EventJournal {
 public:
  struct Options {
    QString path;
    qint64 rotateBytes = 10LL * 1024 * 1024;  // 0: one file without bound
    int keep = 5;                             // earlier files: path.1 (newest) to path.<keep>
  };
  explicit EventJournal(Options options);
  // Lines still waiting are tried once more.
  ~EventJournal();

  // Writes the lines and hands them to the system before it returns; on a
  // disk that can lose power they are also forced out. False when they
  // could not be written: they wait, with their own time, and go before the
  // lines of the next call.
  bool append(const QStringList& lines, const QDateTime& when, const QString& link,
              const QString& address);
  // The bytes of journal lines not yet written.
  qint64 waitingBytes() const { return m_waiting.size(); }
  // At most this many bytes wait (more than a whole event table's lines);
  // beyond it the oldest lines are given up.
  static constexpr qint64 kMaxWaitingBytes = 16LL * 1024 * 1024;
  const QString& path() const { return m_options.path; }
  // Why the last append failed; empty after a good one.
  const QString& error() const { return m_error; }

 private:
  bool openFile();
  void rotate();
  bool fail(const QString& why);
  bool writeWaiting();

  Options m_options;
  QFile m_file;
  QString m_error;
  QByteArray m_waiting;     // whole lines not yet written, each with its line break
  bool m_lineOpen = false;  // the file ends inside a line (a crash mid-write)
};

// Why a write to file came out short: the file's own error, else the
// system's (a full disk or a file size limit takes only a part and leaves
// the file without an error), else otherwise. writeErrno: errno, cleared
// before the write and taken right after it.
QString shortWriteReason(const QFileDevice& file, int writeErrno, const QString& otherwise);

// Forces the file's written data to the disk.
bool syncFileData(QFile& file);
// Whether the open file is still the one at path: another console keeping the
// same journal may have renamed it (a new file started) or removed it.
bool isFileAtPath(QFile& file, const QString& path);
// Whether the file at path can be renamed or removed now: on Windows not
// while another program holds it open without allowing that.
bool fileCanBeMoved(const QString& path);

}  // namespace fc
