#include "device_search_panel.h"

#include <QScopedValueRollback>

#include "device_panel.h"
#include "device_search.h"
#include "tables/device_table_panel.h"
#include "tables/group_table_panel.h"
#include "window/make.h"
#include "window/poll_control.h"

namespace fc {

namespace {

// The read-back area: three rows of 16 px right of the parameter edits.
constexpr int kX = 204;
constexpr int kRowY[3] = {135, 151, 167};
constexpr int kH = 16;

Edit* makeResult(QWidget* f, const char* name, const char* hint, int x, int row, int w) {
  auto* e = makeEdit(f, name, "", x, kRowY[row], w, kH);
  e->setReadOnly(true);
  e->setToolTip(QString::fromUtf8(hint));
  return e;
}

void show(QLineEdit* e, const std::optional<std::string>& text) {
  if (text) e->setText(QString::fromStdString(*text));
}

}  // namespace

DeviceSearchPanel::DeviceSearchPanel(PanelContext& ctx, DevicePanel& device, DeviceTablePanel& devices,
                                     GroupTablePanel& groups, PollControl& poll)
    : QObject(ctx.form),
      m_ctx(ctx),
      m_device(device),
      m_devices(devices),
      m_groups(groups),
      m_poll(poll) {
  QWidget* f = ctx.form;
  auto* sbFindAD = makeSpeedButton(f, "sbFindAD", "Поиск АД", "", 104, 200, 54, 19);
  // "S" and "AD" are Latin.
  auto* sbReSTSad = makeSpeedButton(f, "sbReSTSad", "S ад,гр", "Чт сост AD", kX, kRowY[0], 42, kH);
  m_edTipAD = makeResult(f, "edTipAD", "ТипАД", kX + 42, 0, 29);
  m_edAlrAD = makeResult(f, "edAlrAD", "ТревАД", kX + 71, 0, 30);
  m_edNoAnswAD = makeResult(f, "edNoAnswAD", "НетОтвАД", kX, 1, 26);
  m_edReleAD = makeResult(f, "edReleAD", "СостR", kX + 26, 1, 14);
  m_meNgrAD = makeMaskEdit(f, "meNgrAD", "!AA;1;_", "  ", true, kX + 40, kRowY[1], 22, kH);
  m_meNgrAD->setReadOnly(true);
  m_meNgrAD->setMaxLength(2);
  m_meNgrAD->setToolTip(QString::fromUtf8("Nгр"));
  m_edTipGR = makeResult(f, "edTipGR", "ТипГр", kX + 62, 1, 39);
  m_edAlrGR = makeResult(f, "edAlrGR", "ТревГр", kX, 2, 32);
  m_edErrGR = makeResult(f, "edErrGR", "НеиспрГр(рез,осн)", kX + 32, 2, 26);
  m_edOnGR = makeResult(f, "edOnGR", "ВклГр, Апт", kX + 58, 2, 26);

  connect(sbFindAD, &QToolButton::clicked, this, [this] { sbFindADClick(); });
  connect(sbReSTSad, &QToolButton::clicked, this, [this] { sbReSTSadClick(); });
}

void DeviceSearchPanel::sbFindADClick() {
  if (m_searching) {
    m_stopAsked = true;  // the running loop ends after its exchange
    return;
  }
  const QScopedValueRollback searching(m_searching, true);
  m_stopAsked = false;
  m_devices.searchStarted();
  m_groups.disableWrite();
  m_poll.setTimerEnabled(false);
  // The passports of one controller only: a new link or a new controller
  // address typed in a pause ends the search there. So does a device table
  // read in a pause: the states it showed are what the engineer asked for,
  // and the rest of the search would have mixed passports into them.
  const LinkState::Peer peer = m_ctx.link.peer();
  const unsigned tableReads = m_devices.readsStarted();
  deviceSearch(
      m_ctx.tx,
      [this](int position, const std::string& text) {
        m_devices.showSearchCell(position, QString::fromStdString(text));
      },
      [this, peer, tableReads] {
        processMessages();
        return !m_stopAsked && !m_ctx.closing && !m_ctx.link.movedFrom(peer) &&
               m_devices.readsStarted() == tableReads;
      });
  if (m_poll.modeOn()) m_poll.setTimerEnabled(true);
}

void DeviceSearchPanel::sbReSTSadClick() {
  const auto index = m_device.DeviceIndex();
  if (!index) return;
  const ReadBack r = stateReadBack(m_ctx.tx, *index);
  show(m_edTipAD, r.type);
  show(m_edAlrAD, r.alarm);
  show(m_edNoAnswAD, r.noAnswer);
  show(m_edReleAD, r.relay);
  if (r.group) m_meNgrAD->setMaskText(QString::fromStdString(*r.group));
  show(m_edAlrGR, r.groupAlarm);
  show(m_edErrGR, r.groupFault);
  show(m_edOnGR, r.groupOn);
  show(m_edTipGR, r.groupType);
}

}  // namespace fc
