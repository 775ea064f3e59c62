#include <QDir>

#include "settings_file.h"

namespace fc {

// The roaming application data folder, where Windows programs keep what the
// user set; shown with backslashes, as Explorer shows it.
QString defaultSettingsPath() {
  QString base = qEnvironmentVariable("APPDATA");
  if (base.isEmpty()) base = QDir::homePath() + "/AppData/Roaming";
  return QDir::toNativeSeparators(base + "/fire-console/console.ini");
}

QString defaultComRule() { return "\\\\.\\COMn"; }

}  // namespace fc
