#include <io.h>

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

}  // namespace fc
