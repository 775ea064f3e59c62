// Where the settings are looked for and which [com] paths they take: each
// platform's own, as its users write them.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/settings_file.h"

namespace fc::test {

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const QByteArray& value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    qputenv(name, value);
  }
  ~EnvVar() {
    if (m_had) qputenv(m_name, m_old);
    else qunsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

Settings loadText(const QByteArray& text, QString* warnings) {
  QTemporaryDir dir;
  const QString path = dir.filePath("console.ini");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  return loadSettings(path, warnings, true);
}

}  // namespace

#ifdef _WIN32
TEST(SettingsPath, DefaultIsUnderAppData) {
  EnvVar appData("APPDATA", "C:\\Users\\eng\\AppData\\Roaming");
  EXPECT_EQ(defaultSettingsPath().toStdString(), "C:\\Users\\eng\\AppData\\Roaming\\fire-console\\console.ini");
}

TEST(SettingsPath, ComEntriesTakeWin32DevicePaths) {
  QString warnings;
  // In the INI file a backslash is written twice.
  const Settings s = loadText("[com]\n5=\\\\\\\\.\\\\COM12\n6=/dev/ttyUSB0\n", &warnings);
  EXPECT_EQ(s.devicePathFor("5"), "\\\\.\\COM12");
  EXPECT_EQ(s.devicePathFor("6"), "\\\\.\\COM6") << "a POSIX path is no port here";
  EXPECT_TRUE(warnings.contains("com/6 ignored")) << warnings.toStdString();
  EXPECT_EQ(s.devicePathFor("12"), "\\\\.\\COM12");
}

// A port path as the engineer types it into the file, single backslashes and
// all, names that port, as does the doubled form; CR LF as Notepad ends lines.
TEST(SettingsPath, ComEntriesAsWrittenInNotepad) {
  QString warnings;
  const Settings s = loadText("[com]\r\n5=\\\\.\\COM12\r\n6=\\\\\\\\.\\\\COM13\r\n7=\"\\\\.\\COM14\"\r\n",
                              &warnings);
  EXPECT_EQ(s.devicePathFor("5"), "\\\\.\\COM12");
  EXPECT_EQ(s.devicePathFor("6"), "\\\\.\\COM13");
  EXPECT_EQ(s.devicePathFor("7"), "\\\\.\\COM14");
  EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
}

// The journal file is written where the value says, as it stands in the file:
// a Windows path's single backslashes are no escapes that turn it into another
// path (\l and \e dropped, \t a tab), and the doubled form means the same;
// Notepad's CR LF and UTF-8 mark too.
TEST(SettingsPath, JournalFileIsThePathAsWritten) {
  struct Case {
    const char* written;
    const char* path;
  } cases[] = {
      {"D:\\logs\\events.log", "D:\\logs\\events.log"},
      {"D:\\\\logs\\\\events.log", "D:\\logs\\events.log"},
      {"C:\\temp\\new\\events.log", "C:\\temp\\new\\events.log"},
      {"\"C:\\Program Files\\fire\\журнал.log\"", "C:\\Program Files\\fire\\журнал.log"},
      {"\\\\server\\share\\events.log", "\\\\server\\share\\events.log"},
      {"/var/log/fire/events.log", "/var/log/fire/events.log"},
      {"", ""},
  };
  for (const Case& c : cases) {
    for (const char* eol : {"\n", "\r\n"}) {
      QString warnings;
      const QByteArray mark(*eol == '\r' ? "\xEF\xBB\xBF" : "");
      const QByteArray text = mark + "[journal]" + eol + "file=" + c.written + eol + "[boot]" + eol;
      const Settings s = loadText(text, &warnings);
      EXPECT_EQ(s.journalFile, c.path) << c.written;
      EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    }
  }
}
#else
TEST(SettingsPath, DefaultIsUnderXdgConfigHome) {
  EnvVar config("XDG_CONFIG_HOME", "/home/eng/.config");
  EXPECT_EQ(defaultSettingsPath().toStdString(), "/home/eng/.config/fire-console/console.ini");
}

TEST(SettingsPath, ComEntriesTakePosixDevicePaths) {
  QString warnings;
  const Settings s = loadText("[com]\n5=/dev/ttyUSB0\n6=\\\\\\\\.\\\\COM12\n", &warnings);
  EXPECT_EQ(s.devicePathFor("5"), "/dev/ttyUSB0");
  EXPECT_EQ(s.devicePathFor("6"), "/dev/ttyS5");
  EXPECT_TRUE(warnings.contains("com/6 ignored")) << warnings.toStdString();
}
#endif

// --help names the folders the platform really uses.
TEST(SettingsPath, HelpNamesThePlatformsFolders) {
  const QString help = usageText();
#ifdef _WIN32
  EXPECT_TRUE(help.contains("%APPDATA%\\fire-console\\console.ini")) << help.toStdString();
  EXPECT_TRUE(help.contains("%LOCALAPPDATA%\\fire-console\\events.log")) << help.toStdString();
  EXPECT_FALSE(help.contains("XDG_")) << "no XDG folders on Windows: " << help.toStdString();
#else
  EXPECT_TRUE(help.contains("$XDG_CONFIG_HOME/fire-console/console.ini")) << help.toStdString();
  EXPECT_TRUE(help.contains("$XDG_DATA_HOME/fire-console/events.log")) << help.toStdString();
#endif
}

// A value with a comma is a list to the INI reader: the warning still shows it.
TEST(SettingsPath, ComValueWithACommaIsShownInItsWarning) {
  QString warnings;
  loadText("[com]\n7=no device,2\n", &warnings);
  EXPECT_TRUE(warnings.contains("com/7 ignored")) << warnings.toStdString();
  EXPECT_TRUE(warnings.contains("no device,2")) << warnings.toStdString();
}

TEST(SettingsPath, WarningNamesThePlatformsComRule) {
  QString warnings;
  loadText("[boot]\nguard=zz\n", &warnings);
  QTemporaryDir dir;
  loadSettings(dir.filePath("missing.ini"), &warnings, true);
#ifdef _WIN32
  EXPECT_TRUE(warnings.contains("COM n is \\\\.\\COMn")) << warnings.toStdString();
#else
  EXPECT_TRUE(warnings.contains("COM n is /dev/ttyS<n-1>")) << warnings.toStdString();
#endif
}

}  // namespace fc::test
