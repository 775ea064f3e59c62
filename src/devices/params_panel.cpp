#include "params_panel.h"

#include "device_panel.h"
#include "link/hex.h"
#include "passport.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr uint8_t kPassportCode = 62;

// Pairs of button and edit, four to a row, from x 74; the passport button
// takes the fourth place of the second row with its edit below it.
constexpr int kLeft = 74;
constexpr int kRows[2] = {60, 79};
constexpr int kButtonW = 18;
constexpr int kEditW = 38;
constexpr int kH = 19;
constexpr int kPassportW = 34;

}  // namespace

ParamsPanel::ParamsPanel(PanelContext& ctx, DevicePanel& device)
    : QObject(ctx.form), m_ctx(ctx), m_device(device) {
  QWidget* f = ctx.form;
  const auto& params = deviceParams();
  for (size_t i = 0; i < params.size(); ++i) {
    const DeviceParam& p = params[i];
    const int x = kLeft + int(i % 4) * (kButtonW + kEditW);
    const int y = kRows[i / 4];
    auto* b = makeSpeedButton(f, p.readButton, p.caption, "", x, y, kButtonW, kH);
    auto* e = makeMaskEdit(f, p.edit, "!AAAA;1;_", "    ", true, x + kButtonW, y, kEditW, kH);
    m_edits.push_back(e);
    const int index = int(i);
    connect(b, &QToolButton::clicked, this, [this, index] { paramReadClick(index); });
    connect(e, &MaskEdit::doubleClicked, this, [this, index] { paramWriteDblClick(index); });
  }
  const int px = kLeft + 3 * (kButtonW + kEditW);
  const int pw = kPassportW;
  auto* sbPSTad = makeSpeedButton(f, "sbPSTad", "Пасп", "", px, kRows[1], pw, kH);
  m_edPaspAD = makeEdit(f, "edPaspAD", "", px, kRows[1] + kH, pw, kH);
  m_edPaspAD->setReadOnly(true);
  connect(sbPSTad, &QToolButton::clicked, this, [this] { sbPSTadClick(); });
}

void ParamsPanel::paramReadClick(int p) {
  const DeviceParam& param = deviceParams().at(size_t(p));
  const auto payload = m_device.devicePayload();
  if (!payload) return;
  m_ctx.state.currentCommand = param.readCode;
  m_ctx.state.payload = *payload;
  m_ctx.state.cycleCommand = param.readCode;
  m_ctx.state.cycleCommandLabel = param.cycleLabel;
  if (m_ctx.exchange()) showReply(param.readCode);
}

void ParamsPanel::paramWriteDblClick(int p) {
  const DeviceParam& param = deviceParams().at(size_t(p));
  MaskEdit* e = m_edits.at(size_t(p));
  const auto device = m_device.devicePayload();
  if (!device) return;
  const std::string text = e->maskText().toUpper().toStdString();
  // Blanks would drop out of the payload and leave the device byte alone.
  const auto payload = paramWritePayload(*device, text);
  if (m_ctx.refused(payload)) return;
  m_ctx.state.currentCommand = param.writeCode;
  m_ctx.state.payload = *payload;
  if (!m_ctx.exchange()) return;
  e->setMaskText(QString::fromStdString(paramWrittenText(m_ctx.state.replyBuffer[0], text)));
}

void ParamsPanel::sbPSTadClick() {
  const auto payload = m_device.devicePayload();
  if (!payload) return;
  m_ctx.state.currentCommand = kPassportCode;
  m_ctx.state.payload = *payload;
  m_ctx.state.cycleCommand = kPassportCode;
  m_ctx.state.cycleCommandLabel = "Пасп";
  if (m_ctx.exchange()) showReply(kPassportCode);
}

bool ParamsPanel::showReply(uint8_t code) {
  const auto& rb = m_ctx.state.replyBuffer;
  if (code == kPassportCode) {
    // The whole byte: flag bits set show as hex.
    m_edPaspAD->setText(QString::fromStdString(passportName(rb[0])));
    return true;
  }
  const DeviceParam* param = deviceParamByReadCode(code);
  if (!param) return false;
  const size_t i = size_t(param - deviceParams().data());
  m_edits[i]->setMaskText(QString::fromStdString(paramReadText(rb[0], rb[1])));
  return true;
}

}  // namespace fc
