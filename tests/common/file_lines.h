#pragma once
// A text file's lines (UTF-8), without the last line break; empty when it cannot be read.
#include <QFile>
#include <QStringList>

namespace fc::test {

inline QStringList fileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList l = QString::fromUtf8(f.readAll()).split('\n');
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

// The whole file as UTF-8 text, or "<none>" when it cannot be read.
inline QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<none>");
}

}  // namespace fc::test
