#include "extinguishing_panel.h"

#include "extinguishing.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

struct CommandButton {
  const char* name;
  const char* caption;
  const char* hint;
  uint8_t code;
  int width;
};

constexpr std::array<CommandButton, 4> kCommandButtons{{
    {"sbGoApt", "Пуск", "Пуск ПТ", kStartExtinguishing, 30},
    {"sbApt", "Апт", "Авто ПТ", kAutoExtinguishing, 30},
    {"sbHpt", "Рпт", "Ручн ПТ", kManualExtinguishing, 30},
    {"sbOnPP", "вкПп", "Вкл ПП", kSwitchOnPp, 33},
}};

constexpr int kX = 216;
constexpr int kRow1 = 204;
constexpr int kRow2 = 228;
constexpr int kH = 18;

}  // namespace

ExtinguishingPanel::ExtinguishingPanel(PanelContext& ctx, std::function<std::string()> groupText,
                                       std::function<Checked<std::string>()> keySuffix)
    : QObject(ctx.form), m_ctx(ctx), m_groupText(std::move(groupText)), m_keySuffix(std::move(keySuffix)) {
  QWidget* f = ctx.form;
  int x = kX;
  for (size_t i = 0; i < kCommandButtons.size(); ++i) {
    const CommandButton& b = kCommandButtons[i];
    m_commands[i] = makeSpeedButton(f, b.name, b.caption, b.hint, x, kRow1, b.width, kH);
    const uint8_t code = b.code;
    connect(m_commands[i], &QToolButton::clicked, this, [this, code] { command(code); });
    x += b.width + 2;
  }
  m_sbTmarsh = makeSpeedButton(f, "sbTmarsh", "Тмар", "Вр вкл маршр", kX, kRow2, 30, kH);
  m_edTmarsh = makeEdit(f, "edTmarsh", "", kX + 32, kRow2, 24, kH);
  m_sbRdNmagis = makeSpeedButton(f, "sbRdNmagis", "Nмаг", "Nмагистрали", kX + 58, kRow2, 34, kH);
  m_edNmagis = makeEdit(f, "edNmagis", "", kX + 94, kRow2, 24, kH);
  connect(m_sbTmarsh, &QToolButton::clicked, this, [this] { sbTmarshClick(); });
  connect(m_edTmarsh, &Edit::doubleClicked, this, [this] { edTmarshDblClick(); });
  connect(m_sbRdNmagis, &QToolButton::clicked, this, [this] { sbRdNmagisClick(); });
  connect(m_edNmagis, &Edit::doubleClicked, this, [this] { edNmagisDblClick(); });
}

std::optional<int> ExtinguishingPanel::group() {
  return readDecimal(QString::fromStdString(m_groupText()), m_ctx.ui, m_ctx.form);
}

std::optional<int> ExtinguishingPanel::decimal(const Edit* e) {
  return readDecimal(e->text(), m_ctx.ui, m_ctx.form);
}

void ExtinguishingPanel::command(uint8_t code) {
  const auto g = group();
  if (!g) return;
  // Only the mode commands carry the key: a key number half typed must not
  // hold back a start.
  const bool withKey = code == kAutoExtinguishing || code == kManualExtinguishing;
  const Checked<std::string> key = withKey ? m_keySuffix() : Checked<std::string>(std::string());
  if (m_ctx.refused(key)) return;
  (void)m_ctx.exchange(extinguishingCommand(code, *g, *key));
}

void ExtinguishingPanel::sbGoAptClick() { command(kStartExtinguishing); }
void ExtinguishingPanel::sbAptClick() { command(kAutoExtinguishing); }
void ExtinguishingPanel::sbHptClick() { command(kManualExtinguishing); }
void ExtinguishingPanel::sbOnPPClick() { command(kSwitchOnPp); }

void ExtinguishingPanel::sbTmarshClick() {
  const auto g = group();
  if (!g) return;
  if (m_ctx.exchange(routeTimeRead(*g))) m_edTmarsh->setText(QString::number(m_ctx.state.replyBuffer[0]));
}

void ExtinguishingPanel::edTmarshDblClick() {
  const auto g = group();
  if (!g) return;
  const auto t = decimal(m_edTmarsh);
  if (!t) return;
  (void)m_ctx.exchange(routeTimeWrite(*g, *t));
}

void ExtinguishingPanel::sbRdNmagisClick() {
  if (m_ctx.exchange(lineNumberRead())) m_edNmagis->setText(QString::number(m_ctx.state.replyBuffer[0]));
}

void ExtinguishingPanel::edNmagisDblClick() {
  const auto n = decimal(m_edNmagis);
  if (!n) return;
  (void)m_ctx.exchange(lineNumberWrite(*n));
}

}  // namespace fc
