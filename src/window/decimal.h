#pragma once
// Decimal edits: an integer, or the engineer is told "Неверное число: X".
#include <QString>
#include <optional>

class QWidget;

namespace fc {

class UiServices;

// Pure: the integer a decimal edit holds (blanks around it allowed), or nullopt.
std::optional<int> parseDecimal(const QString& text);
// What the engineer is told when a decimal edit holds no number.
QString notANumberText(const QString& text);
// The integer, or a message box "Неверное число: X" and nullopt.
std::optional<int> readDecimal(const QString& text, UiServices& ui, QWidget* parent);

}  // namespace fc
