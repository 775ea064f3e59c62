#pragma once
// The device-parameter area: seven parameter reads and writes and the passport.
#include <QObject>
#include <vector>

#include "params.h"
#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class DevicePanel;

class ParamsPanel : public QObject {
  Q_OBJECT
 public:
  ParamsPanel(PanelContext& ctx, DevicePanel& device);

  // The read button of parameter p (0 to 6); also chosen for the device cycle.
  void paramReadClick(int p);
  // A double click in the edit of parameter p writes its low byte.
  void paramWriteDblClick(int p);
  void sbPSTadClick();

  // ReplyBuffer into the edit of a parameter read or the passport, as the
  // one-shot read shows it; false for a code that is not ours.
  bool showReply(uint8_t code);

 private:
  PanelContext& m_ctx;
  DevicePanel& m_device;
  std::vector<MaskEdit*> m_edits;  // meP0ad .. meP6ad
  Edit* m_edPaspAD = nullptr;
};

}  // namespace fc
