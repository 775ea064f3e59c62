#pragma once
// Which letters of a text are Latin and which Cyrillic: the console's texts
// mix them, and a wrong one looks the same on screen.
#include <QString>

namespace fc::test {

// 'L' a Latin letter, 'C' a Cyrillic one, '.' anything else.
inline QString scripts(const QString& s) {
  QString out;
  for (QChar c : s) {
    if (!c.isLetter()) out += '.';
    else out += c.unicode() < 0x80 ? 'L' : (c.unicode() >= 0x400 && c.unicode() < 0x500 ? 'C' : '?');
  }
  return out;
}

}  // namespace fc::test
