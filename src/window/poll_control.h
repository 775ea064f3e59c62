#pragma once
// What other areas may do with the poll: the link row stops it when the link
// goes, the event read and the device search hold the timer off meanwhile.
namespace fc {

class PollControl {
 public:
  virtual ~PollControl() = default;
  // tiOpros enabled (it may still be at an interval of 0, which never fires).
  virtual bool timerEnabled() const = 0;
  virtual void setTimerEnabled(bool on) = 0;
  // The device cycle or the controller poll is switched on.
  virtual bool modeOn() const = 0;
  // Both modes off and the timer disabled, as if switched off by hand.
  virtual void stopPoll() = 0;
};

}  // namespace fc
