#pragma once
// The address-device area: the device number with its spinner, the one-shot
// device commands, the status read with its key answer, the address write.
#include <QObject>
#include <map>
#include <optional>
#include <string>

#include "device_commands.h"
#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class DevicePanel : public QObject {
  Q_OBJECT
 public:
  explicit DevicePanel(PanelContext& ctx);

  // The device byte of edAdrAd, read afresh at every call; when the edit
  // holds no number the engineer is told and nothing is returned.
  std::optional<uint8_t> DeviceIndex();
  std::optional<std::string> devicePayload();

  void snAdrADUpClick();
  void snAdrADDownClick();
  // The click handler of every one-shot command button but the status read.
  void deviceCommandClick(const DeviceCommand& cmd);
  void sbSTSadClick();
  void edWadrAdDblClick();

  // ReplyBuffer[0] into the reply edit of one of our commands (the device
  // cycle shows its replies here too); false for a code that is not ours.
  bool showReply(uint8_t code);

  Edit* edAdrAd() const { return m_edAdrAd; }
  Edit* edNtmAD() const { return m_edNtmAD; }

 private:
  void createControls();
  // Steps 1 to 5 of every one-shot command; true when the reply was shown.
  bool runCommand(const DeviceCommand& cmd);
  void stepAddress(long long (*step)(long long));

  PanelContext& m_ctx;
  Edit* m_edAdrAd = nullptr;
  SpinButton* m_snAdrAD = nullptr;
  Edit* m_edWadrAd = nullptr;
  Edit* m_edNtmAD = nullptr;
  std::map<std::string, MaskEdit*> m_replyEdits;
};

}  // namespace fc
