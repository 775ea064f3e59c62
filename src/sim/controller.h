#pragma once
// The simulated controller: four memories, 64 loop devices, groups, keys and
// the event ring, and its answer to one request frame. Deterministic: nothing
// changes unless a request or a test changes it. Every public method takes the
// internal lock, so a face thread and a test may use it at the same time.
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

namespace fc::sim {

enum class Memory { Ram, Eeprom, Flash, Clock };

constexpr int kDeviceCount = 64;
constexpr int kGroupCount = 32;
constexpr uint8_t kDefaultAddress = 0x03;
constexpr uint16_t kDefaultBootGuard = 0x55AA;  // sent low byte first
// Every data byte of a reply from a device position that does not answer on
// the loop. In a passport reply it reads as "no device" (bit 7).
constexpr uint8_t kNoAnswer = 0x80;
constexpr size_t kRequestLogLimit = 4096;  // frames kept by default

struct Faults {
  bool noReply = false;
  bool badChecksum = false;        // the last reply byte is wrong
  int shortReply = 0;              // bytes dropped from the end of the reply
  int slowByteMs = 0;              // pause before each byte a face sends after a request
  bool disconnectMidReply = false; // a face sends half the reply, then drops the link
  bool garbage = false;            // the reply is replaced by junk that fails its check
  int count = -1;                  // how many replies it applies to; -1 until cleared
  // Which replies, counted from 1 since the faults were set: none before the
  // first'th, then every Nth one from there (1: each), and of those a share
  // drawn at random from the seed (1.0: all). Only replies that are hit count
  // against `count`.
  int first = 1;
  int everyNth = 1;
  double share = 1.0;
  uint32_t seed = 1;
};

// One position on the loop, as the device itself answers.
struct Device {
  bool present = false;
  uint8_t passport = 0;            // the whole passport reply byte (type in bits 5-0)
  std::array<uint16_t, 7> params{};
  uint8_t status = 0;              // status read reply; bits 3 and 0: a key is waiting
  uint8_t automation = 0;          // automation read reply
  uint8_t mode = 0;                // mode read reply: 01 armed, 02 waiting for arming
  uint8_t condition = 0;           // condition code the controller keeps in StsAd bits 3-0
  bool relay = false;
  bool relay2 = false;
  bool indication = false;         // armed or disarmed with indication
};

struct EventPointers {
  uint32_t tabl = 0;
  uint32_t beg = 0;
  uint32_t end = 0;
  bool wrapped = false;  // every slot holds an unread record; the oldest is at end
};

struct KeyRecord {
  std::array<uint8_t, 4> key{};
  uint8_t rights = 0;  // bits 7, 6, 5: disarm, arm, extinguishing mode; bits 4-0 group
};

// What a face sends for one request, with the faults of this reply.
struct ReplyPlan {
  std::optional<std::vector<uint8_t>> bytes;  // nullopt: the controller stays silent
  int slowByteMs = 0;
  bool disconnectMidReply = false;
};

class Controller {
 public:
  Controller();

  // Raw memory as a test sees it. Writes have the effects a bus write has
  // (working copies, bus address, flash size); reads have none.
  std::vector<uint8_t> read(Memory m, uint32_t addr, size_t n) const;
  void write(Memory m, uint32_t addr, const std::vector<uint8_t>& data);
  int flashChips() const;

  uint8_t busAddress() const;
  void setBusAddress(uint8_t a);

  // The status word: derived from pending state unless forced.
  uint8_t status() const;
  void setStatus(uint8_t s);
  void releaseStatus();
  // Every status read first records a new event (load for a poll that
  // always finds something to fetch).
  void setEventOnStatusRead(bool on);

  Device device(int index) const;
  void setDevice(int index, const Device& d);
  // A key held to the reader at this position: RAM 0x0080 gets the key number
  // and the device reports bits 3 and 0 until the console answers it.
  void presentKey(int index, const std::array<uint8_t, 4>& key);

  uint8_t groupState(int g) const;
  void setGroupState(int g, uint8_t s);
  // Configured type and group of a device, group type: EEPROM and working copy.
  void configureDevice(int index, uint8_t type, uint8_t group);
  void setGroupType(int g, uint8_t type);

  // Outputs: selector of command 26 semantics.
  uint8_t alarmOutput() const;           // 0 off, 1 hidden, 2 alarm, 3 fire
  bool relayOutput(int relay) const;     // relays 3 to 6
  void setExternalInputs(uint8_t b);     // RAM 0x0079

  // Key list in the flash; puts an empty event table right behind it.
  void writeKeyList(const std::vector<KeyRecord>& keys);
  uint8_t keyRights(const std::array<uint8_t, 4>& key) const;  // 0 when unknown

  // Event ring.
  EventPointers eventPointers() const;
  void resetEvents(uint32_t tabl);  // Tabl = Beg = End, no wrap
  // Writes the record at End and moves End; false when the ring has no room.
  bool appendEvent(const std::array<uint8_t, 8>& record);
  // A record for this event stamped with the clock chip's time.
  std::array<uint8_t, 8> eventRecord(uint8_t code, uint8_t source, uint8_t detail0 = 0,
                                     uint8_t detail1 = 0) const;

  // Clock chip time (BCD bytes 0x00-0x06).
  void setClock(const std::tm& t);
  std::tm clock() const;
  // Counts the chip on by whole seconds, as the chip itself would.
  void advanceClock(int seconds);

  bool bootMode() const;
  uint16_t bootGuard() const;
  void setBootGuard(uint16_t g);

  // The logical frame: address, L, command, payload, checksum.
  std::optional<std::vector<uint8_t>> handle(const std::vector<uint8_t>& request);
  ReplyPlan respond(const std::vector<uint8_t>& request);

  // The latest frames given to the controller, answered or not, oldest
  // first: at most the log limit, so a peer that runs for days stays small.
  std::vector<std::vector<uint8_t>> requests() const;
  void clearLog();
  void setRequestLogLimit(size_t frames);

  void setFaults(const Faults& f);
  void clearFaults();

 private:
  using Bytes = std::vector<uint8_t>;

  std::optional<Bytes> dispatch(uint8_t cmd, const Bytes& p, uint8_t requestChecksum);
  std::optional<Bytes> memoryRead(Memory m, const Bytes& p);
  bool memoryWrite(Memory m, const Bytes& p);
  std::optional<Bytes> deviceCommand(uint8_t cmd, const Bytes& p);
  void groupCommand(uint8_t cmd, const Bytes& p);
  void outputCommand(uint8_t selector);

  uint8_t* cell(Memory m, uint32_t addr);
  uint8_t peek(Memory m, uint32_t addr) const;
  void poke(Memory m, uint32_t addr, uint8_t v);
  void writeLocked(Memory m, uint32_t addr, const Bytes& data);
  void noteBusRead(Memory m, uint32_t addr, size_t n);
  void resizeFlash(int chips);

  uint32_t pointerLocked(uint8_t clockAddr) const;  // 24 bits as stored
  void setPointerLocked(uint8_t clockAddr, uint32_t v);
  uint32_t ringTopLocked() const;
  bool appendEventLocked(const std::array<uint8_t, 8>& record);
  void logEventLocked(uint8_t code, uint8_t source, uint8_t d0 = 0, uint8_t d1 = 0);
  std::tm clockLocked() const;
  void setClockLocked(const std::tm& t);
  void tickSecondLocked();

  void refreshDeviceState(int index);
  uint8_t derivedStatusLocked() const;
  std::optional<KeyRecord> findKeyLocked(const std::array<uint8_t, 4>& key) const;
  bool keyAllows(const Bytes& p, int group, uint8_t rightBit) const;

  mutable std::mutex m_mutex;
  std::array<uint8_t, 1024> m_eeprom{};
  std::array<uint8_t, 4096> m_ram{};
  std::array<uint8_t, 64> m_clock{};
  std::vector<uint8_t> m_flash;
  std::array<Device, kDeviceCount> m_devices{};
  uint8_t m_address = kDefaultAddress;
  std::optional<uint8_t> m_forcedStatus;
  bool m_eventOnStatusRead = false;
  bool m_pendingExternal = false;
  bool m_pendingDevices = false;
  bool m_pendingGroups = false;
  bool m_boot = false;
  uint16_t m_bootGuard = kDefaultBootGuard;
  bool faultHitsLocked();

  Faults m_faults;
  bool m_faultsOn = false;
  uint64_t m_faultReplies = 0;     // replies seen since the faults were set
  std::mt19937 m_faultRandom;
  std::deque<Bytes> m_log;
  size_t m_logLimit = kRequestLogLimit;
};

}  // namespace fc::sim
