#pragma once
// The cycle-and-poll area: "Цикл" with its interval and command label,
// "Опрос К" with its interval, and tiOpros, which drives both. Which mode is
// on lives only in the colours of the two interval edits.
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <functional>

#include "window/poll_control.h"
#include "poll_cycle.h"
#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

// What the tick uses of the other areas, wired by the form once every panel exists.
struct PollAreas {
  std::function<QString()> deviceText;            // the text of edAdrAd
  std::function<void(uint8_t code)> showReply;    // where the code's own button shows it
  std::function<void(const QString& key)> showKey;  // edNtmAD
  ControllerPollHooks poll;
  std::function<void()> clearEvents;              // mmSob emptied, heading too
};

class PollCyclePanel : public QObject, public PollControl {
  Q_OBJECT
 public:
  explicit PollCyclePanel(PanelContext& ctx);

  void setAreas(PollAreas areas) { m_areas = std::move(areas); }

  void sbOnOfCycleClick();
  void sbOnOfOprosClick();
  void edTcycChange();
  void edToprChange();
  void tiOprosTimer();

  bool timerEnabled() const override { return m_tiOpros->isActive(); }
  void setTimerEnabled(bool on) override;
  bool modeOn() const override { return cycleOn() || pollOn(); }
  void stopPoll() override;

  // The interval as set; 0 means enabled but silent.
  int timerInterval() const { return m_interval; }
  QTimer* tiOpros() const { return m_tiOpros; }

 private:
  bool cycleOn() const;
  bool pollOn() const;
  void setTimerInterval(int ms);
  // The integer in a text, or nullopt after telling the engineer (once per text).
  std::optional<int> readOnce(const QString& text, ConversionNotice& notice);
  std::optional<int> intervalIn(Edit* e, ConversionNotice& notice);
  std::optional<uint8_t> cycleDeviceIndex();
  void deviceCyclePart(bool& goOn);

  PanelContext& m_ctx;
  PollAreas m_areas;
  QTimer* m_tiOpros;
  int m_interval = 1000;
  bool m_inTick = false;
  SpeedButton* m_sbOnOfCycle;
  Edit* m_edTcyc;
  QLabel* m_lbCmdCyc;
  SpeedButton* m_sbOnOfOpros;
  Edit* m_edTopr;
  ConversionNotice m_tcycNotice;
  ConversionNotice m_toprNotice;
  ConversionNotice m_deviceNotice;
};

}  // namespace fc
