// The script word splitter: any line splits or gives an error; a line made
// again from its words (each quoted) splits into the same words.
#include <QString>
#include <QStringList>

#include "app/script_words.h"
#include "fuzz_input.h"

namespace {

QString quote(const QString& w) {
  QString q = "\"";
  for (QChar c : w) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList words;
  const QString error = fc::splitWords(line, words);
  (void)fc::isSkippedLine(line);
  FUZZ_CHECK(fc::quotedWord(line).size() <= fc::kQuotedChars + 1);
  if (!error.isEmpty()) return 0;
  for (const QString& w : words) FUZZ_CHECK(!w.isEmpty() || line.contains("\"\""));
  QStringList quoted;
  for (const QString& w : words) quoted << quote(w);
  QStringList again;
  FUZZ_CHECK(fc::splitWords(quoted.join(' '), again).isEmpty());
  FUZZ_CHECK(again == words);
  return 0;
}
