#include "outputs_panel.h"

#include <QLabel>
#include <QLocale>

#include "link/hex.h"
#include "outputs.h"
#include "window/make.h"

namespace fc {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* makeLabel(QWidget* f, const char* name, const char* caption, const char* hint, int x,
                  int y, int w) {
  auto* l = makeControl<QLabel>(f, name, x, y, w, 16);
  l->setText(QString::fromUtf8(caption));
  if (*hint) l->setToolTip(QString::fromUtf8(hint));
  return l;
}

Edit* makeReadOnly(QWidget* f, const char* name, const char* text, const char* hint, int x,
                   int y, int w) {
  Edit* e = makeEdit(f, name, text, x, y, w, 18);
  e->setReadOnly(true);
  if (*hint) e->setToolTip(QString::fromUtf8(hint));
  return e;
}

// Bottom right: outputs in two rows, the line status and the boot buttons below.
constexpr int kRightX = 696;
constexpr int kRowOutputs = 568;
constexpr int kRowRelays = 588;
constexpr int kRowLine = 608;
constexpr int kRowBoot = 628;

}  // namespace

OutputsPanel::OutputsPanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;

  m_stR12 = makeLabel(f, "stR12", "R12", "", 670, kRowOutputs + 1, 24);
  m_stR36 = makeLabel(f, "stR36", "R36", "", 670, kRowRelays + 1, 24);
  const auto& table = outputButtons();
  for (int i = 0; i < int(table.size()); ++i) {
    int x, y, w;
    if (i < 4) {  // off, hidden, alarm, fire
      x = kRightX + 32 * i;
      y = kRowOutputs;
      w = 30;
    } else {      // "+" and "-" of relays 3 to 6, pair by pair
      const int pair = (i - 4) / 2, half = (i - 4) % 2;
      x = kRightX + 42 * pair + 19 * half;
      y = kRowRelays;
      w = 18;
    }
    m_outputs[size_t(i)] = makeButton(f, table[size_t(i)].name, table[size_t(i)].caption, "", x, y, w, 18);
    connect(m_outputs[size_t(i)], &QPushButton::clicked, this, [this, i] { outputClick(i); });
  }

  static const char* const kLineNames[4] = {"edNaD1", "edNaS1", "edNaD2", "edNaS2"};
  static const char* const kLineHints[4] = {"D1", "S1", "D2", "S2"};
  for (int i = 0; i < 4; ++i)
    m_lineStatus[size_t(i)] = makeReadOnly(f, kLineNames[i], "", kLineHints[i], kRightX + 30 * i, kRowLine, 28);

  m_button2 = makeButton(f, "Button2", "BootIn", "Вход Boot", kRightX, kRowBoot, 48, 18);
  m_button3 = makeButton(f, "Button3", "BootOu", "Выход Boot", kRightX + 50, kRowBoot, 48, 18);

  // Left: external state and battery, then the outputs byte and the options.
  m_sbSerr = makeSpeedButton(f, "sbSerr", "Внеш", "s21,d21, На,U,А,ok ошDS, ош24", 8, 148, 36, 18);
  m_edSext = makeReadOnly(f, "edSext", " - - - -     - - - -", "", 46, 148, 89);
  m_sbUakk = makeSpeedButton(f, "sbUakk", "Ua", "", 138, 148, 20, 18);
  m_edUakk = makeReadOnly(f, "edUakk", "", "", 160, 148, 33);
  m_edUakk->setMaxLength(5);
  m_stR63tamp = makeLabel(f, "stR63tamp", "R,Ta", "R6543 - Трв Вкл Скр", 8, 168, 28);
  m_edStaR = makeReadOnly(f, "edSta_r", " - - - -     - - - - ", "", 46, 167, 81);
  m_sbRopt = makeSpeedButton(f, "sbRopt", "Опц", "Опции", 129, 167, 28, 18);
  m_meOpt = makeMaskEdit(f, "meOpt", "!AA;1;_", "", true, 159, 167, 22, 18);
  m_btWopt = makeButton(f, "btWopt", "w", "", 183, 167, 16, 18);

  connect(m_button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(m_button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(m_sbSerr, &QToolButton::clicked, this, [this] { sbSerrClick(); });
  connect(m_sbUakk, &QToolButton::clicked, this, [this] { sbUakkClick(); });
  connect(m_sbRopt, &QToolButton::clicked, this, [this] { sbRoptClick(); });
  connect(m_btWopt, &QPushButton::clicked, this, [this] { btWoptClick(); });
}

void OutputsPanel::outputClick(int i) {
  m_ctx.state.currentCommand = kOutputCommand;
  m_ctx.state.payload = outputPayload(outputButtons().at(size_t(i)).selector);
  (void)m_ctx.exchange();
}

void OutputsPanel::Button2Click() {
  m_ctx.state.currentCommand = kBootInCommand;
  m_ctx.state.payload = bootInPayload(m_ctx.settings.bootGuard);
  (void)m_ctx.exchange();
}

void OutputsPanel::Button3Click() {
  m_ctx.state.currentCommand = kBootOutCommand;
  m_ctx.state.payload.clear();
  (void)m_ctx.exchange();
}

void OutputsPanel::sbSerrClick() {
  if (!m_ctx.exchange(externalRead())) return;
  m_edSext->setText(q(externalInputsText(m_ctx.state.replyBuffer[0])));
  m_edStaR->setText(q(externalOutputsText(m_ctx.state.replyBuffer[1])));
}

void OutputsPanel::sbUakkClick() {
  if (!m_ctx.exchange(batteryRead())) return;
  m_edUakk->setText(q(batteryText(m_ctx.state.replyBuffer[0], QLocale().decimalPoint().toStdString())));
}

void OutputsPanel::sbRoptClick() {
  const Result option = m_ctx.exchange(optionsRead());
  if (option) m_meOpt->setMaskText(q(ByteToHex(m_ctx.state.replyBuffer[0])));
  // The line status is read whatever the option read gave; a failed option
  // read stays in view, so that the old byte in meOpt is not taken as read.
  const Result line = m_ctx.exchange(lineStatusRead());
  if (line)
    for (size_t i = 0; i < 4; ++i) m_lineStatus[i]->setText(q(lineStatusText(m_ctx.state.replyBuffer[i])));
  m_ctx.link.keepInView(option);
}

void OutputsPanel::btWoptClick() {
  const auto request = optionsWrite(m_meOpt->maskText().toStdString());
  if (m_ctx.refused(request)) return;
  (void)m_ctx.exchange(*request);
}

}  // namespace fc
