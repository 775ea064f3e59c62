#include <sys/stat.h>
#include <unistd.h>

#include "event_journal.h"

namespace fc {

bool syncFileData(QFile& file) {
#if defined(__APPLE__)
  return ::fsync(file.handle()) == 0;
#else
  return ::fdatasync(file.handle()) == 0;
#endif
}

bool isFileAtPath(QFile& file, const QString& path) {
  struct stat open {}, named {};
  if (::fstat(file.handle(), &open) != 0) return false;
  if (::stat(QFile::encodeName(path).constData(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A file open elsewhere can be renamed and removed all the same.
bool fileCanBeMoved(const QString&) { return true; }

}  // namespace fc
