#include "script_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPixmap>
#include <QSaveFile>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "script_actions.h"
#include "script_controls.h"
#include "script_input.h"
#include "script_lines.h"
#include "script_ui.h"
#include "script_words.h"
#include "app/form.h"
#include "window/memo_save.h"
#include "window/string_grid.h"

namespace fc {

namespace {

// Until the window system shows the window, at most `ms`: a screenshot of a
// window not yet exposed would be blank.
void waitExposed(QWidget& w, int ms) {
  QElapsedTimer t;
  t.start();
  while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

// False when the line did not get out (a pipe whose reader went away).
bool writeLine(FILE* f, const QString& line) {
  const QByteArray b = line.toUtf8();
  const bool written = std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f) ==
                           static_cast<size_t>(b.size()) &&
                       std::fputc('\n', f) != EOF;
  // Flushed per line: a caller reading the output sees it as it happens.
  const bool flushed = std::fflush(f) == 0;
  if (!written || !flushed) {
    std::clearerr(f);
    return false;
  }
  return true;
}

constexpr qint64 kPassEveryNs = 1'000'000;

std::optional<int> number(const QString& s) {
  bool ok = false;
  const int v = s.toInt(&ok, 10);
  if (!ok || v < 0 || s.startsWith('+')) return std::nullopt;
  return v;
}

}  // namespace

struct ScriptRunner::Impl {
  QString file;
  bool outFailed = false;
  LineSink out = [this](const QString& l) {
    if (outFailed || writeLine(stdout, l)) return;
    outFailed = true;
    err(QString("fire-console: cannot write to standard output: %1; the script goes on")
            .arg(QString::fromLocal8Bit(std::strerror(errno))));
  };
  LineSink err = [](const QString& l) { (void)writeLine(stderr, l); };
  ScriptUi ui{[this](const QString& l) { out(l); }};

  Form1* form = nullptr;
  ControlCache controls;
  QElapsedTimer sincePass;
  bool passOwed = false;  // lines ran since the last full pass of the event loop
  void passEvents() {
    QCoreApplication::processEvents();
    sincePass.restart();
    passOwed = false;
  }
  int line = 0;
  int failed = 0;
  bool exitRequested = false;

  // One command: its words after the command name. Returns a script error or empty.
  using Handler = QString (Impl::*)(const QStringList& args);
  static constexpr int kAnyCount = -1;  // maxArgs of a command that takes a list
  struct Command {
    const char* name;
    int minArgs;
    int maxArgs;
    const char* usage;
    Handler run;
    bool looks = false;  // reads what the window shows
  };
  static const Command* findCommand(const QString& name);

  // Takes the command's name off the words and runs it on the rest.
  QString runLine(QStringList& words);
  void note(const QString& text) { err(QString("%1:%2: note: %3").arg(file).arg(line).arg(text)); }
  QString target(const QString& word, bool allowProp, ScriptTarget& t) {
    return resolveTarget(*form, word, allowProp, t, &controls);
  }
  QString cellArgs(const QString& col, const QString& row, QPoint& cell);
  // False (with a note) when the engineer could not reach the control.
  bool reachable(const ScriptTarget& t);

  QString cmdSet(const QStringList& a);
  QString cmdType(const QStringList& a);
  QString cmdClick(const QStringList& a);
  QString cmdDblclick(const QStringList& a);
  QString cmdCell(const QStringList& a);
  QString cmdKey(const QStringList& a);
  QString cmdWait(const QStringList& a);
  QString cmdFile(const QStringList& a);
  QString cmdMenu(const QStringList& a);
  QString cmdPrint(const QStringList& a);
  QString cmdExpect(const QStringList& a);
  QString cmdScreenshot(const QStringList& a);
  QString shown(const QStringList& a, bool forExpect, ShownLines& lines);
};

const ScriptRunner::Impl::Command* ScriptRunner::Impl::findCommand(const QString& name) {
  static const Command commands[] = {
      {"set", 2, 2, "set NAME TEXT", &Impl::cmdSet},
      {"type", 2, 2, "type NAME TEXT", &Impl::cmdType},
      {"click", 1, 1, "click NAME", &Impl::cmdClick},
      {"dblclick", 1, 3, "dblclick NAME [COL ROW]", &Impl::cmdDblclick},
      {"cell", 4, 4, "cell NAME COL ROW TEXT", &Impl::cmdCell},
      {"key", 1, 1, "key KEYS", &Impl::cmdKey},
      {"wait", 1, 1, "wait MS", &Impl::cmdWait},
      {"file", 1, 1, "file PATH", &Impl::cmdFile},
      {"menu", 2, 2, "menu NAME ITEM", &Impl::cmdMenu},
      {"print", 1, 3, "print NAME[.PROP] [COL ROW]", &Impl::cmdPrint, true},
      {"expect", 2, 4, "expect NAME[.PROP] [COL ROW] TEXT", &Impl::cmdExpect, true},
      {"screenshot", 1, kAnyCount, "screenshot PATH [NAME...]", &Impl::cmdScreenshot, true},
  };
  for (const Command& c : commands)
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

QString ScriptRunner::Impl::runLine(QStringList& words) {
  const Command* c = findCommand(words.first());
  if (!c) return QString("unknown command %1").arg(quotedWord(words.first()));
  words.removeFirst();
  const QStringList& args = words;
  // Optional arguments come in pairs (COL ROW).
  const bool countOk =
      args.size() >= c->minArgs &&
      (c->maxArgs == kAnyCount || (args.size() <= c->maxArgs && (args.size() - c->minArgs) % 2 == 0));
  if (!countOk) return QString("usage: %1").arg(QLatin1String(c->usage));
  // What it shows must include what due timers and window-system input have done.
  if (c->looks && passOwed) passEvents();
  return (this->*(c->run))(args);
}

QString ScriptRunner::Impl::cellArgs(const QString& col, const QString& row, QPoint& cell) {
  auto c = number(col), r = number(row);
  if (!c) return QString("COL must be a number, not \"%1\"").arg(quotedWord(col));
  if (!r) return QString("ROW must be a number, not \"%1\"").arg(quotedWord(row));
  cell = QPoint(*c, *r);
  return {};
}

bool ScriptRunner::Impl::reachable(const ScriptTarget& t) {
  if (!t.widget->isVisibleTo(form)) {
    note(QString("%1 is hidden; nothing happens").arg(t.name));
    return false;
  }
  if (!t.widget->isEnabled()) note(QString("%1 is disabled; nothing happens").arg(t.name));
  // A disabled control is still handed the input: it ignores it as it would a real one.
  return true;
}

QString ScriptRunner::Impl::cmdSet(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  return setControlText(t, a[1]);
}

QString ScriptRunner::Impl::cmdType(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  if (!t.widget) return QString("type: %1 is not a control").arg(t.name);
  if (!reachable(t)) return {};
  return typeIntoControl(t, a[1]);
}

QString ScriptRunner::Impl::cmdClick(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  if (!t.widget) return clickControl(t);  // reports what cannot be clicked
  if (!reachable(t)) return {};
  return clickControl(t);
}

QString ScriptRunner::Impl::cmdDblclick(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  QPoint cell;
  if (a.size() == 3) {
    if (QString e = cellArgs(a[1], a[2], cell); !e.isEmpty()) return e;
    if (!qobject_cast<StringGrid*>(t.widget)) return QString("%1 is not a grid").arg(t.name);
  } else if (t.widget && qobject_cast<StringGrid*>(t.widget)) {
    return QString("dblclick %1 needs COL ROW").arg(t.name);
  }
  if (!t.widget) return doubleClickControl(t);
  if (!reachable(t)) return {};
  return a.size() == 3 ? doubleClickCell(t, cell) : doubleClickControl(t);
}

QString ScriptRunner::Impl::cmdCell(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  QPoint cell;
  if (QString e = cellArgs(a[1], a[2], cell); !e.isEmpty()) return e;
  if (!qobject_cast<StringGrid*>(t.widget)) return QString("%1 is not a grid").arg(t.name);
  if (!reachable(t)) return {};
  return editGridCell(t, cell, a[3]);
}

QString ScriptRunner::Impl::cmdKey(const QStringList& a) {
  const QKeySequence seq = QKeySequence::fromString(a[0], QKeySequence::PortableText);
  if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0)
    return QString("unknown key %1").arg(quotedWord(a[0]));
  const Qt::Key key = seq[0].key();
  const Qt::KeyboardModifiers mods = seq[0].keyboardModifiers();
  // To the control with the focus, as a real key; to the window when none has it.
  QWidget* to = QApplication::focusWidget();
  if (!to || (to != form && !form->isAncestorOf(to))) to = form;
  sendKey(to, key, mods, textOfKey(key, mods));
  return {};
}

QString ScriptRunner::Impl::cmdWait(const QStringList& a) {
  auto ms = number(a[0]);
  if (!ms) return QString("MS must be a number, not \"%1\"").arg(quotedWord(a[0]));
  QEventLoop loop;
  QTimer::singleShot(*ms, &loop, &QEventLoop::quit);
  auto c = QObject::connect(form, &Form1::exitRequested, &loop, &QEventLoop::quit);
  if (!exitRequested) loop.exec();
  QObject::disconnect(c);
  return {};
}

QString ScriptRunner::Impl::cmdFile(const QStringList& a) {
  ui.setNextFile(a[0]);
  return {};
}

// As a right click on the control and a click on the entry.
QString ScriptRunner::Impl::cmdMenu(const QStringList& a) {
  ScriptTarget t;
  if (QString e = target(a[0], false, t); !e.isEmpty()) return e;
  std::unique_ptr<QMenu> menu(memoContextMenu(t.widget));
  if (!menu) return QString("menu: %1 has no menu").arg(t.name);
  if (!reachable(t)) return {};
  QStringList items;
  for (QAction* act : menu->actions()) {
    if (act->isSeparator()) continue;
    if (act->text().remove('&').section('\t', 0, 0) == a[1]) {
      if (!act->isEnabled()) {
        note(QString("%1 is disabled; nothing happens").arg(a[1]));
        return {};
      }
      act->trigger();
      passOwed = true;
      return {};
    }
    items << act->text().remove('&').section('\t', 0, 0);
  }
  return QString("menu: %1 has no entry \"%2\" (it has: %3)").arg(t.name, a[1], items.join(", "));
}

QString ScriptRunner::Impl::shown(const QStringList& a, bool forExpect, ShownLines& lines) {
  ScriptTarget t;
  if (QString e = target(a[0], true, t); !e.isEmpty()) return e;
  std::optional<QPoint> cell;
  const int cellArgsCount = forExpect ? a.size() - 2 : a.size() - 1;
  if (cellArgsCount == 2) {
    QPoint p;
    if (QString e = cellArgs(a[1], a[2], p); !e.isEmpty()) return e;
    cell = p;
  }
  return shownLines(*form, t, cell, lines);
}

QString ScriptRunner::Impl::cmdPrint(const QStringList& a) {
  ShownLines lines;
  if (QString e = shown(a, false, lines); !e.isEmpty()) return e;
  for (const auto& [label, value] : lines) out(label + ": " + value);
  return {};
}

QString ScriptRunner::Impl::cmdExpect(const QStringList& a) {
  ShownLines lines;
  if (QString e = shown(a, true, lines); !e.isEmpty()) return e;
  if (lines.size() > 1)
    return QString("%1 shows %2 lines; give COL ROW").arg(quotedWord(a[0])).arg(lines.size());
  const QString got = lines.empty() ? QString() : lines.front().second;
  const QString& want = a.last();
  if (got != want) {
    ++failed;
    out(QString("expect failed: %1: got \"%2\" want \"%3\"").arg(line).arg(got, want));
  }
  return {};
}

QString ScriptRunner::Impl::cmdScreenshot(const QStringList& a) {
  // With control names: only the part of the window around them, a small margin included.
  QRect area;
  for (int i = 1; i < a.size(); ++i) {
    ScriptTarget t;
    if (QString e = target(a[i], false, t); !e.isEmpty()) return e;
    if (!t.widget) return QString("screenshot: %1 is not a control").arg(t.name);
    if (!t.widget->isVisibleTo(form)) note(QString("%1 is hidden; its place is shown").arg(t.name));
    area |= QRect(t.widget->mapTo(form, QPoint(0, 0)), t.widget->size());
  }
  constexpr int kMargin = 4;
  const QRect part =
      a.size() > 1 ? area.adjusted(-kMargin, -kMargin, kMargin, kMargin) & form->rect() : QRect();
  const QPixmap picture = part.isNull() ? form->grab() : form->grab(part);
  const QString& path = a[0];
  const auto fail = [&path](const QString& why) {
    return QString("cannot write %1: %2").arg(quotedWord(path), why);
  };
  // Opened for writing, a FIFO nobody reads would hold the script for good and
  // a device would get the picture: only a plain file is written, made beside
  // the old one and put in its place once it is all on the disk.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return fail(info.isDir() ? "it is a directory" : "not a regular file");
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
  if (!picture.save(&f, "PNG") || !f.flush()) {
    const QString why = f.errorString();
    f.cancelWriting();
    return fail(why.isEmpty() ? QStringLiteral("the picture could not be written") : why);
  }
  if (!f.commit()) return fail(f.errorString());
  return {};
}

ScriptRunner::ScriptRunner(const QString& file) : m(std::make_unique<Impl>()) { m->file = file; }
ScriptRunner::~ScriptRunner() = default;
UiServices* ScriptRunner::uiServices() { return &m->ui; }

void ScriptRunner::setSinks(LineSink out, LineSink err) {
  if (out) m->out = std::move(out);
  if (err) m->err = std::move(err);
}

int ScriptRunner::run(Form1& form) {
  QFile f(m->file);
  if (!f.open(QIODevice::ReadOnly)) {
    m->err(QString("%1: cannot read the script: %2").arg(m->file, f.errorString()));
    return 2;
  }
  // Read as it runs, a piece at a time: a script as large as the disk (or
  // /dev/zero) costs one line of memory.
  ScriptLineSplitter splitter;
  std::vector<std::string> lines;
  size_t next = 0;
  bool atEnd = false;
  bool readFailed = false;
  auto nextLine = [&](std::string& line) {
    while (next == lines.size()) {
      if (atEnd || splitter.tooLong()) return false;
      lines.clear();
      next = 0;
      char buf[65536];
      const qint64 n = f.read(buf, sizeof buf);
      if (n <= 0) {
        readFailed = n < 0;
        atEnd = true;
        splitter.finish(lines);
      } else {
        splitter.feed(std::string_view(buf, size_t(n)), lines);
      }
    }
    line = std::move(lines[next++]);
    return true;
  };

  m->form = &form;
  m->controls = ControlCache{};
  m->failed = 0;
  m->exitRequested = false;
  auto exitConn = QObject::connect(&form, &Form1::exitRequested, &form,
                                   [this] { m->exitRequested = true; });
  // Shown even offscreen, so that screenshots draw and focus works.
  form.show();
  form.activateWindow();
  waitExposed(form, 2000);
  m->passEvents();
  // bench/startup.sh times start-up to here, the window shown and painted,
  // on the monotonic clock it read before starting the program.
  if (qEnvironmentVariableIsSet("FC_BENCH_SHOWN"))
    std::fprintf(stderr, "shown %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count()));

  int status = -1;
  QStringList words;  // kept from line to line: its room is reused
  std::string raw;
  for (int i = 0; !m->exitRequested && nextLine(raw); ++i) {
    m->line = i + 1;
    const QString l = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    if (isSkippedLine(l)) continue;
    QString error = splitWords(l, words);
    if (error.isEmpty()) error = m->runLine(words);
    if (!error.isEmpty()) {
      m->err(QString("%1:%2: %3").arg(m->file).arg(m->line).arg(error));
      status = 2;
      break;
    }
    // What the engineer's next action would find done: queued calls and repaints at once,
    // due timers and window-system input within a millisecond. A full pass of the event
    // loop after every line would cost more than a scripted click's own work.
    if (m->sincePass.nsecsElapsed() >= kPassEveryNs) {
      m->passEvents();
    } else {
      QCoreApplication::sendPostedEvents();
      m->passOwed = true;
    }
  }
  if (status < 0 && !m->exitRequested && (splitter.tooLong() || readFailed)) {
    m->err(splitter.tooLong() ? QString("%1:%2: line too long").arg(m->file).arg(splitter.lineNumber())
                              : QString("%1: cannot read the script: %2").arg(m->file, f.errorString()));
    status = 2;
  }
  QObject::disconnect(exitConn);
  if (status < 0) status = m->outFailed ? 3 : m->failed ? 1 : 0;
  return status;
}

}  // namespace fc
