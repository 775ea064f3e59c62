#pragma once
// The loop search ("Поиск АД") and the state read-back of one device and its
// group ("S ад,гр") with its nine result edits.
#include <QObject>

#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class DevicePanel;
class DeviceTablePanel;
class GroupTablePanel;
class PollControl;

class DeviceSearchPanel : public QObject {
  Q_OBJECT
 public:
  // The search holds the poll timer off and starts it again at its end when
  // the device cycle or the controller poll is on.
  DeviceSearchPanel(PanelContext& ctx, DevicePanel& device, DeviceTablePanel& devices,
                    GroupTablePanel& groups, PollControl& poll);

  // A click while the search runs stops it after the exchange in progress.
  void sbFindADClick();
  void sbReSTSadClick();

  bool searching() const { return m_searching; }

 private:
  PanelContext& m_ctx;
  DevicePanel& m_device;
  DeviceTablePanel& m_devices;
  GroupTablePanel& m_groups;
  PollControl& m_poll;
  bool m_searching = false;
  bool m_stopAsked = false;
  Edit* m_edTipAD;
  Edit* m_edAlrAD;
  Edit* m_edNoAnswAD;
  Edit* m_edReleAD;
  MaskEdit* m_meNgrAD;
  Edit* m_edAlrGR;
  Edit* m_edErrGR;
  Edit* m_edOnGR;
  Edit* m_edTipGR;
};

}  // namespace fc
