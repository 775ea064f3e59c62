#include "settings_file.h"

#include "link/serial_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <functional>
#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include "script_words.h"

namespace fc {

namespace {

// Far more than any settings file; the file is read whole, more than once,
// and a log or image named by mistake would take the memory with it.
constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;

// Only a regular file is opened: a FIFO or a device would block start-up.
QString unreadableReason(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return "it is a directory";
  if (!info.isFile()) return "it is not a regular file";
  if (info.size() > kMaxSettingsBytes) return "it is larger than 16 MiB, too large for a settings file";
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return f.errorString();
  return {};
}

QString defaultsText() {
  const Settings d;
  QStringList keys;
  for (const auto& k : d.acceptedKeyNumbers) keys << QString::fromStdString(k);
  return QString("gateway/address=%1, cycle/accepted_keys=%2, boot/guard=0x%3, COM n is %4")
      .arg(QString::fromStdString(d.gatewayIp), keys.join(", "),
           QString::number(d.bootGuard, 16).toUpper(), defaultComRule());
}

// Anything but UTF-8 text (UTF-16 from a Windows editor, a binary file) would
// be read as garbage values, each with a warning that names the wrong fault.
QString notTextReason(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) return "UTF-16";
  // UTF-16 without its mark is every other byte NUL; a stray NUL in a value
  // is a fault of that value, reported with it.
  if (b.count('\0') * 4 > b.size()) return "binary or UTF-16";
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)utf8.decode(b).operator QString();
  if (utf8.hasError()) return "binary or not UTF-8";
  return {};
}

// A value as a warning quotes it: a NUL (or another control character) would
// cut the warnings after it short on standard error, and a huge value must not
// make a huge warning.
QString quoted(const QString& value) {
  QString out;
  for (QChar c : value) {
    if (c.unicode() == 0) out += "\\0";
    else if (c.unicode() < 0x20 || c.unicode() == 0x7F) out += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
    else out += c;
  }
  return quotedWord(out);
}

// One value as written. QSettings cuts a value at its commas into a list,
// and a list read as one text is empty: it would pass for a missing value.
QString valueText(const QSettings& ini, const QString& key) {
  const QVariant v = ini.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
  return v.toString();
}

// The values of the file as written, for the keys that hold paths (Windows). A Windows
// path is written with single backslashes (D:\logs\events.log, \\.\COM12),
// and QSettings takes each of them as an escape and makes another path of it
// (D:ogsvents.log, a file in another folder). A value with a backslash that is
// not one of a pair is taken as written; one with doubled backslashes only is
// written as INI escapes it, and QSettings' reading of it stands.
class WrittenValues {
 public:
  explicit WrittenValues(const QString& path) {
#ifndef _WIN32
    // Elsewhere a backslash is no part of a path, and an escape stays one.
    (void)path;
    return;
#endif
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    static const QRegularExpression lineEnd("[\r\n]");
    QString section;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // Notepad's mark of UTF-8
    for (QString line : text.split(lineEnd)) {
      line = line.trimmed();
      if (line.startsWith('[') && line.endsWith(']')) {
        section = line.mid(1, line.size() - 2).trimmed().toLower();
        continue;
      }
      const qsizetype eq = line.indexOf('=');
      if (line.startsWith(';') || line.startsWith('#') || eq <= 0) continue;
      QString v = line.mid(eq + 1).trimmed();
      if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
      m_values[section + "/" + line.left(eq).trimmed().toLower()] = v;
    }
  }
  QString path(const QString& key, const QString& parsed) const {
    const auto it = m_values.find(key.toLower());
    return it != m_values.end() && hasLoneBackslash(*it) ? *it : parsed;
  }

 private:
  static bool hasLoneBackslash(const QString& v) {
    for (qsizetype i = 0; i < v.size(); ++i) {
      if (v[i] != '\\') continue;
      if (i + 1 >= v.size() || v[i + 1] != '\\') return true;
      ++i;
    }
    return false;
  }
  QHash<QString, QString> m_values;
};

void readJournal(const QSettings& ini, const WrittenValues& written, Settings& s,
                 const std::function<void(const QString&)>& warn) {
  const QString on = valueText(ini, "journal/enabled").trimmed().toLower();
  if (on == "false" || on == "0" || on == "no" || on == "off") s.journalEnabled = false;
  else if (!on.isEmpty() && on != "true" && on != "1" && on != "yes" && on != "on")
    warn("journal/enabled is not true or false: " + quoted(on));
  const QString file = written.path("journal/file", valueText(ini, "journal/file")).trimmed();
  if (!file.contains(QChar(0))) s.journalFile = file.toStdString();
  else warn("journal/file ignored: " + quoted(file));
  auto count = [&](const char* key, int& into, int max) {
    const QString t = valueText(ini, key).trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok && v >= 0 && v <= max) into = v;
    else warn(QString("%1 is not a number from 0 to %2: %3").arg(key).arg(max).arg(quoted(t)));
  };
  count("journal/rotate_mb", s.journalRotateMb, 100000);
  count("journal/keep", s.journalKeep, 99);
}

// Says the first few bad entries of a list one by one and the rest as a
// count: thousands of them must not make a message box taller than any screen.
class EntryWarnings {
 public:
  EntryWarnings(std::function<void(const QString&)> warn, QString what)
      : m_warn(std::move(warn)), m_what(std::move(what)) {}
  void operator()(const QString& w) {
    if (++m_count <= kShown) m_warn(w);
  }
  // The count of those not said, once the list is done.
  void finish() {
    if (m_count > kShown) m_warn(QString("%1: %2 more entries ignored").arg(m_what).arg(m_count - kShown));
  }

 private:
  static constexpr int kShown = 10;
  std::function<void(const QString&)> m_warn;
  QString m_what;
  int m_count = 0;
};

// The first line that QSettings refuses the whole file for: a section
// header without its ]. 0 when there is none.
int unclosedSectionLine(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  static const QRegularExpression lineEnd("\r\n|\r|\n");
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  int number = 0;
  for (const QString& line : text.split(lineEnd)) {
    ++number;
    const QString t = line.trimmed();
    if (t.startsWith('[') && !t.contains(']')) return number;
  }
  return 0;
}

// A key the console does not read (a typo, a name in another case, a key
// outside its section) would leave its default in force without a word: a
// misspelt accepted_keys would let the default keys be answered as own.
void warnUnknownKeys(const QSettings& ini, const std::function<void(const QString&)>& warn) {
#ifdef _WIN32
  const Qt::CaseSensitivity cs = Qt::CaseInsensitive;  // as QSettings finds keys there
#else
  const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  static const char* const known[] = {"gateway/address", "cycle/accepted_keys", "boot/guard",
                                      "journal/enabled", "journal/file",        "journal/rotate_mb",
                                      "journal/keep"};
  EntryWarnings unknown(warn, "unknown settings");
  bool any = false;
  for (const QString& key : ini.allKeys()) {
    // "#name=value" is a line put out of use, as in many INI files; QSettings
    // takes it for a key.
    if (key.section('/', -1).startsWith('#')) continue;
    bool isKnown = key.startsWith("com/", cs) && key.count('/') == 1;
    for (const char* k : known) isKnown = isKnown || key.compare(QLatin1String(k), cs) == 0;
    if (isKnown) continue;
    unknown(quoted(key) + " ignored: no such setting");
    any = true;
  }
  unknown.finish();
  if (any)
    warn("the settings are gateway/address, cycle/accepted_keys, boot/guard, com/N, journal/enabled, "
         "journal/file, journal/rotate_mb and journal/keep");
}

}  // namespace

Settings loadSettings(const QString& path, QString* warnings, bool mustExist) {
  Settings s;
  auto warn = [&](const QString& w) {
    if (warnings) *warnings += w + "\n";
  };
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink() && !mustExist) return s;
  if (QString why = info.exists() ? unreadableReason(path) : QString("no such file"); !why.isEmpty()) {
    warn(QString("cannot read the settings file %1 (%2); using the defaults: %3")
             .arg(path, why, defaultsText()));
    return s;
  }
  if (const QString kind = notTextReason(path); !kind.isEmpty()) {
    warn(QString("the settings file %1 is not UTF-8 text (%2); using the defaults: %3")
             .arg(path, kind, defaultsText()));
    return s;
  }
  QSettings ini(path, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) {
    // The file was read: saying it could not be sends the engineer to its
    // permissions instead of the line at fault.
    const int line = unclosedSectionLine(path);
    if (line > 0)
      warn(QString("the settings file %1 is not an INI file: line %2 opens a section without its closing ]; "
                   "using the defaults: %3")
               .arg(path).arg(line).arg(defaultsText()));
    else
      warn(QString("the settings file %1 is not an INI file; using the defaults: %2").arg(path, defaultsText()));
    return s;
  }
  const QString ip = valueText(ini, "gateway/address").trimmed();
  if (!ip.isEmpty()) {
    in_addr a{};
    // inet_pton stops at a NUL: the address must be all of the text.
    if (!ip.contains(QChar(0)) && inet_pton(AF_INET, ip.toStdString().c_str(), &a) == 1)
      s.gatewayIp = ip.toStdString();
    else warn("gateway/address is not an IPv4 address: " + quoted(ip));
  }
  const QVariant keys = ini.value("cycle/accepted_keys");
  if (keys.isValid()) {
    QStringList list = keys.toStringList();
    if (list.size() == 1) list = list[0].split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
    static const QRegularExpression hex8("^[0-9A-F]{8}$");
    // A bad entry is dropped, never replaced by the default keys: a typo
    // must not let the default keys be answered as own.
    std::vector<std::string> out;
    bool bad = false;
    EntryWarnings badEntry(warn, "cycle/accepted_keys");
    for (const QString& given : list) {
      const QString k = given.trimmed().toUpper();
      if (hex8.match(k).hasMatch()) {
        out.push_back(k.toStdString());
      } else {
        badEntry("cycle/accepted_keys: not eight hex digits: " + quoted(given.trimmed()));
        bad = true;
      }
    }
    badEntry.finish();
    if (bad && out.empty()) warn("cycle/accepted_keys: no key number left; the device cycle answers no key as own");
    else if (bad) warn("cycle/accepted_keys: only the other keys are answered as own");
    s.acceptedKeyNumbers = out;
  }
  const QString guard = valueText(ini, "boot/guard").trimmed();
  if (!guard.isEmpty()) {
    bool ok = false;
    uint v = guard.startsWith("0x", Qt::CaseInsensitive) ? guard.mid(2).toUInt(&ok, 16)
                                                         : guard.toUInt(&ok, 10);
    // Qt's number conversion stops at a NUL and takes what came before it.
    if (ok && v <= 0xFFFF && !guard.contains(QChar(0))) s.bootGuard = static_cast<uint16_t>(v);
    else warn("boot/guard is not a 16-bit number: " + quoted(guard));
  }
  const WrittenValues written(path);
  readJournal(ini, written, s, warn);
  ini.beginGroup("com");
  EntryWarnings badCom(warn, "com");
  for (const QString& k : ini.childKeys()) {
    bool ok = false;
    int n = k.toInt(&ok);
    // Unquoted, a value with a comma comes back as a list.
    const QString dev = written.path("com/" + k, valueText(ini, k)).trimmed();
    // A NUL would make open() take a shorter path than the one shown.
    if (ok && n >= 1 && !k.contains(QChar(0)) && isDevicePath(dev.toStdString()) && !dev.contains(QChar(0)))
      s.comPaths[n] = dev.toStdString();
    else badCom("com/" + quoted(k) + " ignored: " + quoted(dev));
  }
  badCom.finish();
  ini.endGroup();
  warnUnknownKeys(ini, warn);
  return s;
}

}  // namespace fc
