#include "device_panel.h"

#include <array>

#include "device_address.h"
#include "link/hex.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

struct Place {
  const char* name;
  int x, y, w, h;
};

// Three rows of 19 pixels under the controller status row. The parameter
// controls take x 74..297 of the first two rows and the passport edit
// x 242..275 of the third; the buttons are as wide as their captions need.
constexpr int kRow[3] = {60, 79, 98};
constexpr int kRowH = 19;

// The command buttons, grouped: relays; arming; key answers, mode and door.
constexpr std::array<Place, 18> kButtons = {{
    {"sbSTSad", 16, kRow[2], 27, kRowH},
    {"sbSDRad", 74, kRow[2], 28, kRowH},
    {"sbONRad", 298, kRow[0], 21, kRowH},
    {"sbOFRad", 319, kRow[0], 17, kRowH},
    {"sbOnR2ad", 336, kRow[0], 28, kRowH},
    {"sbOfR2ad", 364, kRow[0], 23, kRowH},
    {"sbOnRlng", 387, kRow[0], 28, kRowH},
    {"OfRlng", 415, kRow[0], 24, kRowH},
    {"sbSIad", 298, kRow[1], 31, kRowH},
    {"sbCIad", 329, kRow[1], 26, kRowH},
    {"sbSAad", 355, kRow[1], 26, kRowH},
    {"sbCAad", 381, kRow[1], 26, kRowH},
    {"spWaitSAad", 407, kRow[1], 32, kRowH},
    {"sbMYTad", 298, kRow[2], 28, kRowH},
    {"sbOTTad", 326, kRow[2], 28, kRowH},
    {"sbMODad", 354, kRow[2], 28, kRowH},
    {"sbLngAd", 382, kRow[2], 28, kRowH},
    {"spDoorNCad", 410, kRow[2], 28, kRowH},
}};

Place placeOf(const char* name) {
  for (const auto& p : kButtons)
    if (std::string_view(p.name) == name) return p;
  return {name, 0, 0, 0, 0};
}

StaticText* makeStaticText(QWidget* f, const char* name, const char* caption, int x, int y,
                           int w, int h) {
  auto* t = makeControl<StaticText>(f, name, x, y, w, h);
  t->setText(QString::fromUtf8(caption));
  return t;
}

MaskEdit* makeByteEdit(QWidget* f, const char* name, bool readOnly, int x, int y) {
  auto* e = makeMaskEdit(f, name, "!AA;1;_", "  ", true, x, y, 24, kRowH);
  e->setReadOnly(readOnly);
  return e;
}

}  // namespace

DevicePanel::DevicePanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) { createControls(); }

void DevicePanel::createControls() {
  QWidget* f = m_ctx.form;
  makeStaticText(f, "stNad", "АД", 16, kRow[0] + 2, 20, 15);
  m_edAdrAd = makeEdit(f, "edAdrAd", "0", 16, kRow[1], 32, kRowH);
  m_snAdrAD = makeControl<SpinButton>(f, "snAdrAD", 49, kRow[1], 15, kRowH);

  m_replyEdits["meSTSad"] = makeByteEdit(f, "meSTSad", false, 44, kRow[2]);
  m_replyEdits["meSDRad"] = makeByteEdit(f, "meSDRad", true, 102, kRow[2]);
  makeStaticText(f, "stNewAad", "НовА", 129, kRow[2] + 2, 30, 15);
  m_edWadrAd = makeEdit(f, "edWadrAd", "31", 159, kRow[2], 28, kRowH);
  makeStaticText(f, "stAnswAd", "Отв", 190, kRow[2] + 2, 24, 15);
  m_replyEdits["meCMD2ad"] = makeByteEdit(f, "meCMD2ad", true, 214, kRow[2]);

  // The key number sits in the bottom row of the cycle-and-poll area, where
  // the device cycle's key answer writes it too.
  auto* ntm = makeStaticText(f, "StaticText5", "Ntm", 338, 170, 24, kRowH);
  ntm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_edNtmAD = makeEdit(f, "edNtmAD", "", 363, 170, 70, kRowH);

  for (const auto& cmd : deviceCommands()) {
    const Place p = placeOf(cmd.control);
    auto* b = makeSpeedButton(f, cmd.control, cmd.caption, cmd.hint, p.x, p.y, p.w, p.h);
    if (cmd.code == 33)
      connect(b, &QToolButton::clicked, this, [this] { sbSTSadClick(); });
    else
      connect(b, &QToolButton::clicked, this, [this, &cmd] { deviceCommandClick(cmd); });
  }

  connect(m_snAdrAD, &SpinButton::upClicked, this, [this] { snAdrADUpClick(); });
  connect(m_snAdrAD, &SpinButton::downClicked, this, [this] { snAdrADDownClick(); });
  connect(m_edWadrAd, &Edit::doubleClicked, this, [this] { edWadrAdDblClick(); });
}

std::optional<uint8_t> DevicePanel::DeviceIndex() {
  const auto n = readDecimal(m_edAdrAd->text(), m_ctx.ui, m_ctx.form);
  if (!n) return std::nullopt;
  return deviceIndexOf(*n);
}

std::optional<std::string> DevicePanel::devicePayload() {
  const auto index = DeviceIndex();
  if (!index) return std::nullopt;
  return ByteToHex(*index);
}

void DevicePanel::stepAddress(long long (*step)(long long)) {
  const auto n = readDecimal(m_edAdrAd->text(), m_ctx.ui, m_ctx.form);
  if (!n) return;
  m_edAdrAd->setText(QString::number(step(*n)));
}

void DevicePanel::snAdrADUpClick() { stepAddress(spinDeviceUp); }
void DevicePanel::snAdrADDownClick() { stepAddress(spinDeviceDown); }

bool DevicePanel::runCommand(const DeviceCommand& cmd) {
  const auto payload = devicePayload();
  if (!payload) return false;
  m_ctx.state.currentCommand = cmd.code;
  m_ctx.state.payload = *payload;
  // Chosen for the device cycle before the exchange, whatever its outcome.
  if (cmd.cycleLabel) {
    m_ctx.state.cycleCommand = cmd.code;
    m_ctx.state.cycleCommandLabel = cmd.cycleLabel;
  }
  if (!m_ctx.exchange()) return false;
  showReply(cmd.code);
  return true;
}

void DevicePanel::deviceCommandClick(const DeviceCommand& cmd) { runCommand(cmd); }

void DevicePanel::sbSTSadClick() {
  const DeviceCommand* cmd = deviceCommandByCode(33);
  if (!runCommand(*cmd)) return;
  if (!keyWaiting(m_ctx.state.replyBuffer[0])) return;
  // The one-shot read always answers "own"; only the cycle checks the key.
  keyFollowUp(
      m_ctx.tx, [this] { return devicePayload(); },
      [this](const std::string& key) { m_edNtmAD->setText(QString::fromStdString(key)); },
      [](const std::string&) { return kOwnKeyCommand; });
}

void DevicePanel::edWadrAdDblClick() {
  const auto address = readDecimal(m_edWadrAd->text(), m_ctx.ui, m_ctx.form);
  if (!address) return;
  const auto payload = devicePayload();
  if (!payload) return;
  m_ctx.state.currentCommand = 61;
  m_ctx.state.payload = addressWritePayload(*payload, *address);
  if (!m_ctx.exchange()) return;
  m_replyEdits["meCMD2ad"]->setMaskText(QString::fromStdString(ByteToHex(m_ctx.state.replyBuffer[0])));
}

bool DevicePanel::showReply(uint8_t code) {
  const DeviceCommand* cmd = deviceCommandByCode(code);
  if (!cmd) return false;
  m_replyEdits[cmd->reply]->setMaskText(
      QString::fromStdString(ByteToHex(m_ctx.state.replyBuffer[0])));
  return true;
}

}  // namespace fc
