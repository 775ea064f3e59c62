#pragma once
// Reads the INI settings file; never writes it.
#include <QString>

#include "window/settings.h"

namespace fc {

QString defaultSettingsPath();
// Missing file: defaults. Values that don't parse keep their defaults;
// `warnings` collects what was ignored.
Settings loadSettings(const QString& path, QString* warnings = nullptr);

}  // namespace fc
