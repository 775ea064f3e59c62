#include "fonts.h"

#include <QFontDatabase>

namespace fc {

void setFirstInstalledFamily(QFont& f, const QStringList& families) {
  // The installed names, not hasFamily(): that resolves aliases through the
  // system, which costs as much as the look-up this saves.
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      f.setFamily(family);
      return;
    }
  }
  f.setFamilies(families);
}

}  // namespace fc
