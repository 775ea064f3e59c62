#pragma once
// --script FILE: drives the real window from a file of commands and prints
// what the window shows.
#include <QString>
#include <functional>
#include <memory>

namespace fc {

class Form1;
class UiServices;

class ScriptRunner {
 public:
  using LineSink = std::function<void(const QString& line)>;

  explicit ScriptRunner(const QString& file);
  ~ScriptRunner();
  // Message boxes print "message: TEXT"; the file dialog returns what `file` set.
  UiServices* uiServices();
  // Where printed lines and error lines go (one line each, no newline);
  // standard output and standard error unless set.
  void setSinks(LineSink out, LineSink err);
  // 0: every expect held; 1: an expect failed; 2: script error; 3: what the
  // script printed could not all be written.
  int run(Form1& form);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace fc
