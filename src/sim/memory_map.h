#pragma once
// Where the simulated controller keeps its tables, in each of its memories.
#include <cstddef>
#include <cstdint>

namespace fc::sim::map {

constexpr size_t kEepromSize = 1024;
constexpr size_t kRamSize = 4096;
constexpr size_t kClockSize = 64;
constexpr uint32_t kFlashChipSize = 0x20000;
// 24-bit flash addresses reach 128 chips at most.
constexpr int kMaxFlashChips = 128;

// EEPROM
constexpr uint16_t eeDeviceCount = 0x0000;
constexpr uint16_t eeGroupCount = 0x0001;
constexpr uint16_t eeReactionCount = 0x0002;
constexpr uint16_t eeTimerCount = 0x0003;
constexpr uint16_t eeOptions = 0x0006;
constexpr uint16_t eeLineNumber = 0x0007;
constexpr uint16_t eeStsGr = 0x0010;
constexpr uint16_t eeTipAd = 0x0030;
constexpr uint16_t eeNgrAd = 0x0070;
constexpr uint16_t eeTipGr = 0x00B0;
constexpr uint16_t eeTdeGr = 0x00D0;
constexpr uint16_t eeProgramId = 0x00FB;  // two bytes
constexpr uint16_t eeAddress = 0x00FD;
constexpr uint16_t eeVersion = 0x00FE;
constexpr uint16_t eeFlashChips = 0x00FF;
constexpr uint16_t eeReact = 0x0100;
constexpr uint16_t eeTimeT = 0x0280;
constexpr uint16_t eeRouteTime = 0x02E0;  // + group number

// RAM
constexpr uint16_t ramExternal = 0x0079;  // two bytes: inputs, then outputs
constexpr uint16_t ramOutputs = 0x007A;
constexpr uint16_t ramBattery = 0x007B;
constexpr uint16_t ramLastKey = 0x0080;   // four bytes
constexpr uint16_t ramLineStatus = 0x00FC;  // D1, S1, D2, S2
constexpr uint16_t ramStsAd = 0x0100;
constexpr uint16_t ramStsGr = 0x0140;
constexpr uint16_t ramTipAd = 0x0160;
constexpr uint16_t ramNgrAd = 0x01A0;
constexpr uint16_t ramTipGr = 0x01E0;
constexpr uint16_t ramReact = 0x0280;
constexpr uint16_t ramTimeT = 0x0400;
constexpr uint16_t ramTdeGr = 0x0460;

// Flash
constexpr uint32_t flKeyListEnd = 0x000004;  // three bytes, low first
constexpr uint32_t flKeys = 0x000020;
constexpr int kKeyRecordSize = 5;
constexpr int kEventRecordSize = 8;

// Clock chip
constexpr uint8_t clkTabl = 0x08;
constexpr uint8_t clkBeg = 0x0B;
constexpr uint8_t clkEnd = 0x0E;
constexpr uint8_t kWrapFlag = 0x20;  // in the top byte of End
// The pointers carry 21 address bits; bit 21 (0x20 of the top byte) is the wrap flag.
constexpr uint32_t kPointerMask = 0x1FFFFF;

}  // namespace fc::sim::map
