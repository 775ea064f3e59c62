/*
 * Builds the settings path from the XDG environment and words the ttyS rule.
 */
#include <QDir>

#include "settings_file.h"

namespace fc {

QString defaultSettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Empty counts as unset, or the path would become /fire-console/console.ini.
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/fire-console/console.ini";
}

// COM 1 is /dev/ttyS0.
QString defaultComRule() { return "/dev/ttyS<n-1>"; }

}  // namespace fc
