#include "decimal.h"

#include "ui_services.h"

namespace fc {

std::optional<int> parseDecimal(const QString& text) {
  bool ok = false;
  int v = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<int> readDecimal(const QString& text, UiServices& ui, QWidget* parent) {
  auto v = parseDecimal(text);
  if (!v) ui.message(parent, QString::fromUtf8("Неверное число: %1").arg(text));
  return v;
}

}  // namespace fc
