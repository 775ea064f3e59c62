#pragma once
// Command line of fire-console.
#include <QString>
#include <QStringList>
#include <optional>

namespace fc {

struct ConsoleOptions {
  bool demo = false;
  bool help = false;
  bool version = false;
  QString settingsFile;   // empty: the default location
  QString traceFile;
  QString scriptFile;
  QString journalFile;    // empty: as the settings say
  QString error;          // non-empty: bad command line
};

// The program's arguments, its name first, as the user typed them.
QStringList commandLineArguments(int argc, char** argv);
ConsoleOptions parseOptions(const QStringList& args);
QString usageText();

}  // namespace fc
