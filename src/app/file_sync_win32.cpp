#include <io.h>

#include "event_journal.h"

namespace fc {

bool syncFileData(QFile& file) { return ::_commit(file.handle()) == 0; }

}  // namespace fc
