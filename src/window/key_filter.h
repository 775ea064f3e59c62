#pragma once
// Key filters: what a typed character becomes, or nothing (swallowed).
#include <QChar>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace fc {

// Upper case, then only the sixteen hex digits; control characters are
// swallowed too (Delete produces no character and is not filtered).
std::optional<QChar> hexKeyFilter(QChar c);
// Letters to upper case, everything else as typed (mask edits without a filter).
std::optional<QChar> upperCaseFilter(QChar c);

using CharFilter = std::function<std::optional<QChar>(QChar)>;

// Applies a character filter to every key press the widget receives.
void installCharFilter(QWidget* w, CharFilter f);

}  // namespace fc
