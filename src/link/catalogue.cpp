#include "catalogue.h"

#include <array>

namespace fc {

namespace {

using R = ReplyClass;

std::vector<CommandInfo> buildCatalogue() {
  return {
      {1, R::OneByte, "controller status", "sbStatus; sbFindK; controller poll"},
      {2, R::Counted, "read RAM",
       "sbRRG; sbSTSad; sbReSTSad; sbSostAD; sbSostGr; sbSerr; sbUakk; sbRopt; device cycle"},
      {3, R::Acknowledge, "write RAM", "btWreg"},
      {4, R::Counted, "read EEPROM",
       "sbREE; sbAVS; sbKolAD; sbKolGr; sbKolRe; sbKolTT; sbSostGr; btWreak; btWrTimeT; sbWtm; "
       "sbRopt; sbTmarsh; sbRdNmagis; controller poll"},
      {5, R::Acknowledge, "write EEPROM",
       "btWEE; sgDataAVSId double click; btWstsAD0; btWstsAD20; btWstsGr; btWreak; btWkolRe; "
       "btWkolAD; btWkolGr; btWkolTT; btWrTimeT; btWopt; edTmarsh / edNmagis double click"},
      {6, R::Counted, "read flash", "sbR24a; sbViewTm; sbKolTm; controller poll (events)"},
      {7, R::Acknowledge, "write flash", "btW24a; sbClrTm; sbWtm"},
      {8, R::Counted, "read clock chip", "sbRds; sbDate; sbKsob; sbClrSob; sbBegSob; controller poll"},
      {9, R::Acknowledge, "write clock chip",
       "btWds; btWclk; sbClrTm; sbWtm; sbClrSob; meBegSob double click; controller poll"},
      {24, R::Acknowledge, "arm a group", "sbSetGr"},
      {25, R::Acknowledge, "disarm a group", "sbClrGr"},
      {26, R::Acknowledge, "set a controller output",
       "btOffA; btSkr; btAlarm; btFire; btOnR3..btOfR6"},
      {27, R::Acknowledge, "start extinguishing", "sbGoApt"},
      {28, R::Acknowledge, "extinguishing to automatic", "sbApt"},
      {29, R::Acknowledge, "extinguishing to manual", "sbHpt"},
      {30, R::OneByte, "read a key's rights", "sbPravaTm"},
      {31, R::Acknowledge, "switch on the fire-protection equipment of a group", "sbOnPP"},
      {32, R::OneByte, "read the device's automation state", "sbSDRad; device cycle"},
      {33, R::OneByte, "read the device status", "sbSTSad; device cycle"},
      {34, R::OneByte, "relay on", "sbONRad"},
      {35, R::OneByte, "relay off", "sbOFRad"},
      {36, R::OneByte, "write parameter 0", "meP0ad double click"},
      {37, R::TwoBytes, "read parameter 0", "sbRP0ad; device cycle"},
      {38, R::OneByte, "write parameter 1", "meP1ad double click"},
      {39, R::TwoBytes, "read parameter 1", "sbRP1ad; device cycle"},
      {40, R::OneByte, "write parameter 2", "meP2ad double click"},
      {41, R::TwoBytes, "read parameter 2", "sbRP2ad; device cycle"},
      {42, R::OneByte, "write parameter 3", "meP3ad double click"},
      {43, R::TwoBytes, "read parameter 3", "sbRP3ad; device cycle"},
      {44, R::OneByte, "write parameter 4", "meP4ad double click"},
      {45, R::TwoBytes, "read parameter 4", "sbRP4ad; device cycle"},
      {46, R::OneByte, "write parameter 5", "meP5ad double click"},
      {47, R::TwoBytes, "read parameter 5", "sbRP5ad; device cycle"},
      {48, R::OneByte, "arm with indication", "sbSIad"},
      {49, R::OneByte, "disarm with indication", "sbCIad"},
      {50, R::OneByte, "answer: the key is accepted", "sbMYTad; sbSTSad after a key; device cycle"},
      {51, R::OneByte, "answer: the key is not accepted", "sbOTTad; device cycle"},
      {52, R::OneByte, "arm without indication", "sbSAad"},
      {53, R::OneByte, "disarm without indication", "sbCAad"},
      {54, R::OneByte, "read the device mode", "sbMODad; device cycle"},
      {55, R::OneByte, "switch on waiting for arming", "spWaitSAad"},
      {56, R::OneByte, "open for a long time", "sbLngAd"},
      {57, R::OneByte, "door-not-closed signal", "spDoorNCad"},
      {58, R::OneByte, "write parameter 6", "meP6ad double click"},
      {59, R::TwoBytes, "read parameter 6", "sbRP6ad; device cycle"},
      {60, R::OneByte, "relay 2 on", "sbOnR2ad"},
      {61, R::OneByte, "give the device a new address", "edWadrAd double click"},
      {62, R::OneByte, "read the device's passport", "sbPSTad; sbFindAD; device cycle"},
      {63, R::OneByte, "relay 2 off", "sbOfR2ad"},
      {64, R::OneByte, "relay on for a long time", "sbOnRlng"},
      {65, R::OneByte, "relay off for a long time", "OfRlng"},
      {162, R::Acknowledge, "enter the controller's boot loader", "Button2"},
      {163, R::Acknowledge, "leave the boot loader", "Button3"},
  };
}

}  // namespace

const std::vector<CommandInfo>& commandCatalogue() {
  static const std::vector<CommandInfo> catalogue = buildCatalogue();
  return catalogue;
}

std::optional<CommandInfo> findCommand(uint8_t code) {
  // Every exchange asks: one slot per code, filled once.
  static const std::array<const CommandInfo*, 256> byCode = [] {
    std::array<const CommandInfo*, 256> t{};
    for (const CommandInfo& info : commandCatalogue()) t[info.code] = &info;
    return t;
  }();
  if (const CommandInfo* info = byCode[code]) return *info;
  return std::nullopt;
}

ReplyClass replyClassOf(uint8_t code) {
  // 0 and 10 are not in the catalogue but both transports acknowledge them;
  // any other unknown code is acknowledged too (serial view).
  if (const auto info = findCommand(code)) return info->reply;
  return ReplyClass::Acknowledge;
}

}  // namespace fc
