#include "script_words.h"

namespace fc {

namespace {

bool isBlank(QChar c) { return c == ' ' || c == '\t'; }

}  // namespace

QString splitWords(const QString& line, QStringList& words) {
  words.clear();
  const int n = line.size();
  int i = 0;
  for (;;) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) return {};
    QString word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const QChar c = line[i++];
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
          continue;
        }
        if (c == '"') {
          closed = true;
          break;
        }
        word += c;
      }
      if (!closed) return QStringLiteral("unterminated quote");
      // "abc"def would be two words glued together: almost surely a typo.
      if (i < n && !isBlank(line[i])) return QStringLiteral("a blank must follow a closing quote");
    } else {
      const int start = i;
      while (i < n && !isBlank(line[i])) ++i;
      word = line.mid(start, i - start);
    }
    words << word;
  }
}

QString quotedWord(const QString& word) {
  if (word.size() <= kQuotedChars) return word;
  int n = kQuotedChars;
  if (word[n - 1].isHighSurrogate()) --n;  // never half a character
  return word.left(n) + QChar(0x2026);
}

bool isSkippedLine(const QString& line) {
  for (QChar c : line) {
    if (isBlank(c)) continue;
    return c == '#';
  }
  return true;
}

}  // namespace fc
