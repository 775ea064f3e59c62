#include "options.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace fc {

QStringList commandLineArguments(int argc, char** argv) {
  QStringList args;
#ifdef _WIN32
  // argv is in the ANSI code page, where a name in letters outside it (Cyrillic
  // on a Western system) has become question marks; the wide command line
  // holds it as typed.
  int n = 0;
  if (wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n)) {
    for (int i = 0; i < n; ++i) args << QString::fromWCharArray(w[i]);
    ::LocalFree(w);
    return args;
  }
#endif
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

ConsoleOptions parseOptions(const QStringList& args) {
  ConsoleOptions o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](QString& into) {
      if (i + 1 >= args.size()) {
        o.error = QString("option %1 needs a value").arg(a);
        return;
      }
      // An empty name ("$SCRIPT" unset) is no file: taken as none, --script
      // would open the window and wait for an engineer who is not there.
      if (args[i + 1].isEmpty()) {
        o.error = QString("option %1 needs a file name, not an empty text").arg(a);
        return;
      }
      into = args[++i];
    };
    if (a == "--demo") o.demo = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--settings") value(o.settingsFile);
    else if (a == "--trace") value(o.traceFile);
    else if (a == "--script") value(o.scriptFile);
    else if (a == "--journal") value(o.journalFile);
    else o.error = QString("unknown option %1").arg(a);
    if (!o.error.isEmpty()) break;
  }
  return o;
}

#ifdef _WIN32
#define FC_SETTINGS_HINT "%APPDATA%\\fire-console\\console.ini"
#define FC_JOURNAL_HINT "%LOCALAPPDATA%\\fire-console\\events.log"
#else
#define FC_SETTINGS_HINT "$XDG_CONFIG_HOME/fire-console/console.ini"
#define FC_JOURNAL_HINT "$XDG_DATA_HOME/fire-console/events.log"
#endif

QString usageText() {
  return QString::fromUtf8(
      "Usage: fire-console [options]\n"
      "Service console for the controller, over a serial port or a TCP serial gateway.\n\n"
      "  --demo            start the built-in simulated controller on a free loopback\n"
      "                    port and point the TCP fields at it\n"
      "  --settings FILE   read settings from FILE (INI) instead of\n"
      "                    " FC_SETTINGS_HINT "\n"
      "  --trace FILE      write one line per exchange to FILE\n"
      "  --script FILE     run the window from a file of commands, print what it shows\n"
      "  --journal FILE    keep the event journal in FILE instead of\n"
      "                    " FC_JOURNAL_HINT "\n"
      "  --help            this text\n"
      "  --version         the version\n");
}

}  // namespace fc
