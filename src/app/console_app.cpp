#include "console_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "demo_mode.h"
#include "event_journal.h"
#include "font_warmup.h"
#include "form_frame.h"
#include "options.h"
#include "script_runner.h"
#include "settings_file.h"
#include "trace_file.h"
#include "app/form.h"
#include "window/shared_palette_style.h"
#include "controller/link_panel.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fc {

namespace {

bool haveDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int runConsole(int argc, char** argv) {
  // A reader that goes away (a closed pipe on the trace or on standard
  // output) is a failed write to report, not the end of the console.
#ifdef SIGPIPE  // Windows has none
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Nor is a file size limit (ulimit -f) reached by the journal, the trace or
  // a saved memo: the write fails with EFBIG and is told as a full disk is.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
  // What it prints (a script's lines, the warnings) is UTF-8; a console shows
  // it only when told so.
  ::SetConsoleOutputCP(CP_UTF8);
#endif
  ConsoleOptions opt = parseOptions(commandLineArguments(argc, argv));
  if (!opt.error.isEmpty()) {
    std::fprintf(stderr, "fire-console: %s\n%s", opt.error.toUtf8().constData(), usageText().toUtf8().constData());
    return 2;
  }
  if (opt.help) {
    std::fputs(usageText().toUtf8().constData(), stdout);
    return 0;
  }
  if (opt.version) {
    std::puts("fire-console " FC_VERSION);
    return 0;
  }
  // A script runs headless by itself when there is no display.
  if (!opt.scriptFile.isEmpty() && !haveDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef _WIN32
  // The window without a display: Qt would abort (a core dump) and tell the
  // engineer to reinstall the program.
  if (opt.scriptFile.isEmpty() && !haveDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("fire-console: no display (DISPLAY and WAYLAND_DISPLAY are empty); run it on a desktop, "
               "under a virtual display (xvfb-run -a fire-console), or with --script FILE\n",
               stderr);
    return 2;
  }
#endif

  FontWarmup fonts;
  QApplication app(argc, argv);
  // The desktop joins the window to its menu entry and icon by this name
  // (Wayland's app id); the X11 class is the program's name, as the entry's
  // StartupWMClass says.
  QGuiApplication::setDesktopFileName("org.example.FireConsole");
  installSharedPaletteStyle();
  QString warnings;
  const QString settingsPath = opt.settingsFile.isEmpty() ? defaultSettingsPath() : opt.settingsFile;
  FormOptions fo;
  fo.settings = loadSettings(settingsPath, &warnings, !opt.settingsFile.isEmpty());
  if (!warnings.isEmpty()) {
    const QByteArray w = warnings.toUtf8();
    (void)std::fwrite(w.constData(), 1, size_t(w.size()), stderr);
  }

  // The journal: --journal wins over the settings, and turns it on.
  std::unique_ptr<EventJournal> journal;
  if (!opt.journalFile.isEmpty() || fo.settings.journalEnabled) {
    EventJournal::Options jo;
    jo.path = !opt.journalFile.isEmpty()               ? opt.journalFile
              : !fo.settings.journalFile.empty() ? QString::fromStdString(fo.settings.journalFile)
                                                   : defaultJournalPath();
    jo.rotateBytes = qint64(fo.settings.journalRotateMb) * 1024 * 1024;
    jo.keep = fo.settings.journalKeep;
    journal = std::make_unique<EventJournal>(jo);
    fo.journal = journal.get();
  }

  std::unique_ptr<ScriptRunner> script;
  if (!opt.scriptFile.isEmpty()) {
    script = std::make_unique<ScriptRunner>(opt.scriptFile);
    fo.ui = script->uiServices();
  }

  fonts.wait();
  Form1 form(std::move(fo));
  TraceFile trace;
  if (!opt.traceFile.isEmpty()) {
    if (!trace.open(opt.traceFile)) {
      std::fprintf(stderr, "fire-console: cannot write the trace to %s: %s\n", opt.traceFile.toUtf8().constData(),
                   trace.error().toUtf8().constData());
      return 2;
    }
    form.transaction().setObserver([&trace, &form](const ExchangeRecord& r) {
      trace.write(r);
      form.exchangeObserved(r);
    });
    QObject::connect(&form.linkPanel(), &LinkPanel::openFailed, &form,
                     [&trace](const QString& choice, const QString& reason) { trace.writeOpenFailure(choice, reason); });
  }

  std::unique_ptr<DemoPeer> demo;
  if (opt.demo) {
    demo = std::make_unique<DemoPeer>();
    if (!demo->start()) {
      std::fprintf(stderr, "fire-console: the simulated controller found no loopback port\n");
      return 2;
    }
    form.linkPanel().setTcpTarget("127.0.0.1", demo->port());
  }

  QObject::connect(&form, &Form1::exitRequested, &app, [&app] { app.exit(0); });
  // Started from a desktop nobody reads standard error: the warnings are
  // shown once in a box too (a script prints it as it prints any box).
  const QString settingsNote = warnings.trimmed();
  if (script) {
    if (!settingsNote.isEmpty()) form.context().ui.message(&form, settingsNote);
    const int status = script->run(form);
    return status <= 1 && trace.failed() ? 3 : status;
  }
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  FormFrame frame(form, screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024));
  if (!settingsNote.isEmpty())
    QTimer::singleShot(0, &form, [&form, settingsNote] { form.context().ui.message(&form, settingsNote); });
  return app.exec();
}

}  // namespace fc
