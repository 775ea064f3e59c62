#pragma once
// Key filters: what a typed character becomes, or nothing (swallowed).
#include <QChar>
#include <QString>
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

// What a key press is to a character filter. Decided by the key first: the
// platforms attach different texts to the editing keys (X11 gives Delete the
// text U+007F and Backspace U+0008; others give them none).
enum class KeyRoute {
  Pass,     // not a typed character: the control handles the key itself
  Swallow,  // Backspace: dropped unless the filter keeps its control character
  Filter,   // its text goes through the character filter
};
KeyRoute routeKey(int key, const QString& text);

// The window's exit key: the physical X key, whatever the keyboard layout.
// The platform's native key code decides where there is one (the X key
// code on X11, the virtual key on Windows and macOS); Qt's key, Latin X or
// the Cyrillic letter of the Russian layout on that key, is the fallback.
// Qt's key for a Cyrillic letter is its upper-case code point: "Ч" on the Russian layout's X key.
constexpr int kKeyCyrillicChe = 0x0427;
bool isXKey(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey, const QString& platform);

// Applies a character filter to every key press the widget receives, and to
// the text it is given otherwise: pasted (keys, menu, middle button) or
// committed by an input method, read as if typed. A filtered edit takes no drops.
void installCharFilter(QWidget* w, CharFilter f);

}  // namespace fc
