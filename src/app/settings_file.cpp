#include "settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <arpa/inet.h>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace fc {

QString defaultSettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/fire-console/console.ini";
}

Settings loadSettings(const QString& path, QString* warnings) {
  Settings s;
  if (!QFileInfo::exists(path)) return s;
  QSettings ini(path, QSettings::IniFormat);
  auto warn = [&](const QString& w) {
    if (warnings) *warnings += w + "\n";
  };
  const QString ip = ini.value("gateway/address").toString().trimmed();
  if (!ip.isEmpty()) {
    in_addr a{};
    if (inet_pton(AF_INET, ip.toStdString().c_str(), &a) == 1)
      s.gatewayIp = ip.toStdString();
    else warn("gateway/address is not an IPv4 address: " + ip);
  }
  const QVariant keys = ini.value("cycle/accepted_keys");
  if (keys.isValid()) {
    QStringList list = keys.toStringList();
    if (list.size() == 1) list = list[0].split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
    static const QRegularExpression hex8("^[0-9A-F]{8}$");
    std::vector<std::string> out;
    for (const QString& given : list) {
      const QString k = given.trimmed().toUpper();
      if (hex8.match(k).hasMatch()) out.push_back(k.toStdString());
      else warn("cycle/accepted_keys: not eight hex digits: " + given.trimmed());
    }
    s.acceptedKeyNumbers = out;
  }
  const QString guard = ini.value("boot/guard").toString().trimmed();
  if (!guard.isEmpty()) {
    bool ok = false;
    uint v = guard.startsWith("0x", Qt::CaseInsensitive) ? guard.mid(2).toUInt(&ok, 16)
                                                         : guard.toUInt(&ok, 10);
    if (ok && v <= 0xFFFF) s.bootGuard = static_cast<uint16_t>(v);
    else warn("boot/guard is not a 16-bit number: " + guard);
  }
  ini.beginGroup("com");
  for (const QString& k : ini.childKeys()) {
    bool ok = false;
    int n = k.toInt(&ok);
    const QString dev = ini.value(k).toString().trimmed();
    if (ok && n >= 1 && dev.startsWith('/')) s.comPaths[n] = dev.toStdString();
    else warn("com/" + k + " ignored");
  }
  ini.endGroup();
  return s;
}

}  // namespace fc
