#pragma once
// Reads the INI settings file; never writes it.
#include <QString>

#include "window/settings.h"

namespace fc {

// Where the settings live when --settings names none: the user's
// configuration folder of the platform (settings_path*.cpp).
QString defaultSettingsPath();
// How COM n maps to a device without a [com] entry, as the warnings say it.
QString defaultComRule();
// Missing file: defaults, with a warning only when the file was asked for by
// name (mustExist). Anything but a readable regular file is not read: its
// defaults come with a warning. Values that don't parse keep their defaults;
// `warnings` collects what was ignored.
Settings loadSettings(const QString& path, QString* warnings = nullptr, bool mustExist = false);

}  // namespace fc
