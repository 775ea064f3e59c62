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

}  // namespace fc
