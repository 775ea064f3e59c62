#pragma once
// Runs the real fire-console binary on a script written to a temporary folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace fc::test {

struct ConsoleRun {
  int exitCode = -1;
  QStringList out;  // stdout lines
  QString err;      // stderr text
  QString scriptPath;
};

class ConsoleProcess {
 public:
  ConsoleProcess() { EXPECT_TRUE(m_dir.isValid()); }

  QString path(const QString& name) const { return m_dir.filePath(name); }

  QString writeScript(const QString& text, const QString& name = "test.fcs") {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return f.fileName();
  }

  // bare: no display variables and no platform chosen, as on a headless machine.
  // childSetup runs in the child just before the console starts (file descriptors).
  ConsoleRun run(const QString& scriptPath, QStringList extraArgs = {}, bool bare = false,
                 std::function<void()> childSetup = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The engineer's own settings must not leak into a test.
    env.insert("XDG_CONFIG_HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    // Nor may a test's events go into the engineer's journal.
    env.insert("XDG_DATA_HOME", m_dir.path());
    if (bare) {
      env.remove("DISPLAY");
      env.remove("WAYLAND_DISPLAY");
      env.remove("QT_QPA_PLATFORM");
    } else {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    if (childSetup) p.setChildProcessModifier(childSetup);
    p.start(FC_CONSOLE_BIN, QStringList{"--script", scriptPath} + extraArgs);
    ConsoleRun r;
    r.scriptPath = scriptPath;
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << "fire-console did not finish";
      return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    if (!r.out.isEmpty() && r.out.last().isEmpty()) r.out.removeLast();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  ConsoleRun runText(const QString& text, QStringList extraArgs = {}, bool bare = false) {
    return run(writeScript(text), std::move(extraArgs), bare);
  }

 private:
  QTemporaryDir m_dir;
};

}  // namespace fc::test
