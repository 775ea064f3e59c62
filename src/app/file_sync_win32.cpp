#include <io.h>
#include <windows.h>

#include <QDir>

#include "event_journal.h"

namespace fc {

bool syncFileData(QFile& file) {
  // Without a C runtime descriptor for the file there is nothing more to force:
  // the journal writes unbuffered.
  const int fd = file.handle();
  return fd < 0 || ::_commit(fd) == 0;
}

bool isFileAtPath(QFile&, const QString&) {
  // The file is opened without sharing for deletion: another console cannot
  // rename or remove it while it is open.
  return true;
}

bool fileCanBeMoved(const QString& path) {
  // Asking for the right to delete, sharing everything: refused while
  // another handle on the file does not share deletion (a QFile does not).
  const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
  const HANDLE h = ::CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

}  // namespace fc
