#pragma once
// Where the controller keeps what the console reads and writes, in each of
// its four memories. Every area takes its addresses from here.
#include <cstdint>

namespace fc::map {

// EEPROM: counts, options, the configuration tables and the identity block.
constexpr uint16_t eeDeviceCount = 0x0000;
constexpr uint16_t eeGroupCount = 0x0001;
constexpr uint16_t eeReactionCount = 0x0002;
constexpr uint16_t eeTimerCount = 0x0003;
constexpr uint16_t eeOptions = 0x0006;
constexpr uint16_t eeLineNumber = 0x0007;
constexpr uint16_t eeStsGr = 0x0010;      // stored group states, 32
constexpr uint16_t eeTipAd = 0x0030;      // device types, 64
constexpr uint16_t eeNgrAd = 0x0070;      // device group numbers, 64
constexpr uint16_t eeTipGr = 0x00B0;      // group types, 32
constexpr uint16_t eeTdeGr = 0x00D0;      // group delays, 32
constexpr uint16_t eeIdentity = 0x00FB;   // program id (two bytes), address, version, chips
constexpr uint16_t eeAddress = 0x00FD;
constexpr uint16_t eeVersion = 0x00FE;
constexpr uint16_t eeFlashChips = 0x00FF;
constexpr uint16_t eeReact = 0x0100;      // reactions, 96 of 4 bytes
constexpr uint16_t eeTimeT = 0x0280;      // timers, 32 of 3 bytes
constexpr uint16_t eeRouteTime = 0x02E0;  // + group number

// RAM: live states and the working copies of the tables.
constexpr uint16_t ramExternal = 0x0079;    // two bytes: inputs, then outputs
constexpr uint16_t ramBattery = 0x007B;
constexpr uint16_t ramLastKey = 0x0080;     // four bytes
constexpr uint16_t ramLineStatus = 0x00FC;  // D1, S1, D2, S2
constexpr uint16_t ramStsAd = 0x0100;
constexpr uint16_t ramStsGr = 0x0140;
constexpr uint16_t ramTipAd = 0x0160;
constexpr uint16_t ramNgrAd = 0x01A0;
constexpr uint16_t ramTipGr = 0x01E0;
constexpr uint16_t ramReact = 0x0280;
constexpr uint16_t ramTimeT = 0x0400;
constexpr uint16_t ramTdeGr = 0x0460;

// Flash: the key list; the event table lies from Tabl up to the top.
constexpr uint32_t flKeyListEnd = 0x000004;  // three bytes, low first
constexpr uint32_t flKeys = 0x000020;
constexpr uint32_t kFlashChipBytes = 0x20000;

// Clock chip: the time, then the three event pointers of three bytes each.
constexpr uint8_t clkTime = 0x00;  // seconds, minutes, hours, weekday, day, month, year
constexpr uint8_t clkTabl = 0x08;
constexpr uint8_t clkBeg = 0x0B;
constexpr uint8_t clkEnd = 0x0E;

// Table shapes.
constexpr int kDevices = 64;  // two banks: devices 0..31, then 100..131
constexpr int kBankDevices = 32;
constexpr int kGroups = 32;
constexpr int kReactions = 96;
constexpr int kReactionBytes = 4;
constexpr int kTimers = 32;
constexpr int kTimerBytes = 3;
constexpr int kKeyRecordBytes = 5;
constexpr int kEventRecordBytes = 8;
constexpr int kIdentityBytes = 5;
constexpr int kClockTimeBytes = 7;

}  // namespace fc::map
