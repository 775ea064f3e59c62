#pragma once
// One line of a console script split into its words.
#include <QString>
#include <QStringList>

namespace fc {

// Words are separated by blanks (space, tab). A word in double quotes may hold
// blanks; inside it \" is a quote and \\ a backslash, and "" is the empty text.
// Returns an error text, or an empty string when the line is well formed.
QString splitWords(const QString& line, QStringList& words);

// A word as an error message quotes it: at most kQuotedChars characters,
// then "…" - a stray huge word must not become a huge message.
constexpr int kQuotedChars = 80;
QString quotedWord(const QString& word);

// A comment or blank line: nothing to run.
bool isSkippedLine(const QString& line);

}  // namespace fc
