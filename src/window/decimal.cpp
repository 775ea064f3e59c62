#include "decimal.h"

#include "ui_services.h"

namespace fc {

std::optional<int> parseDecimal(const QString& text) {
  bool ok = false;
  int v = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

QString notANumberText(const QString& text) { return QString::fromUtf8("Неверное число: %1").arg(text); }

std::optional<int> readDecimal(const QString& text, UiServices& ui, QWidget* parent) {
  auto v = parseDecimal(text);
  if (!v) ui.message(parent, notANumberText(text));
  return v;
}

}  // namespace fc
