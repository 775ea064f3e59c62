#include "script_runner.h"

#include <cstdio>

#include "window/form/form.h"
#include "window/ui_services.h"

namespace fc {

struct ScriptRunner::Impl {
  QString file;
  UiServices ui;
};

ScriptRunner::ScriptRunner(const QString& file) : m(std::make_unique<Impl>()) { m->file = file; }
ScriptRunner::~ScriptRunner() = default;
UiServices* ScriptRunner::uiServices() { return &m->ui; }

int ScriptRunner::run(Form1&) {
  std::fprintf(stderr, "%s: scripts are not supported yet\n", qPrintable(m->file));
  return 2;
}

}  // namespace fc
