#include "device_commands.h"

#include "link/hex.h"
#include "link/memory_map.h"
#include "link/transaction.h"

namespace fc {

const std::vector<DeviceCommand>& deviceCommands() {
  // Stat, Sost, nz---raa and the R of the relay captions are Latin letters.
  static const std::vector<DeviceCommand> table = {
      {"sbSDRad", "Sost", "Автоматика", 32, "meSDRad", "Sost"},
      {"sbSTSad", "Stat", "ОПС nz---raa", 33, "meSTSad", "Stat"},
      {"sbONRad", "R+", "Вкл реле", 34, "meCMD2ad", nullptr},
      {"sbOFRad", "R-", "Выкл реле", 35, "meCMD2ad", nullptr},
      {"sbSIad", "Пи+", "Пост с инд", 48, "meCMD2ad", nullptr},
      {"sbCIad", "Си-", "Снят с инд", 49, "meCMD2ad", nullptr},
      {"sbMYTad", "Св", "Вкл Свой", 50, "meCMD2ad", "Свой"},
      {"sbOTTad", "Чуж", "Вкл Чужой", 51, "meCMD2ad", "Чуж"},
      {"sbSAad", "П+", "Пост без инд", 52, "meCMD2ad", nullptr},
      {"sbCAad", "С--", "Снят без инд", 53, "meCMD2ad", nullptr},
      {"sbMODad", "Реж", "Чт реж: 01-охр", 54, "meCMD2ad", "Реж"},
      {"spWaitSAad", "Ож+", "Вкл ОжПост", 55, "meCMD2ad", nullptr},
      {"sbLngAd", "Длг", "Открыть Долго", 56, "meCMD2ad", nullptr},
      {"spDoorNCad", "Двр", "Дверь не закр", 57, "meCMD2ad", nullptr},
      {"sbOnR2ad", "R2+", "Вкл реле2", 60, "meCMD2ad", nullptr},
      {"sbOfR2ad", "R2-", "Выкл реле2", 63, "meCMD2ad", nullptr},
      {"sbOnRlng", "R+д", "Вкл реле долго", 64, "meCMD2ad", nullptr},
      {"OfRlng", "R-д", "Выкл реле долго", 65, "meCMD2ad", nullptr},
  };
  return table;
}

const DeviceCommand* deviceCommandByCode(uint8_t code) {
  for (const auto& c : deviceCommands())
    if (c.code == code) return &c;
  return nullptr;
}

bool keyFollowUp(Transaction& tx,
                 const std::function<std::optional<std::string>()>& devicePayload,
                 const std::function<void(const std::string&)>& showKey,
                 const std::function<uint8_t(const std::string&)>& answerFor) {
  if (!tx.run(ramRead(map::ramLastKey, 4))) return false;
  std::string key;
  for (int i = 0; i < 4; ++i) key += ByteToHex(tx.reply()[size_t(i)]);
  showKey(key);
  const auto payload = devicePayload();
  if (!payload) return true;
  tx.run({answerFor(key), *payload});
  return true;
}

std::string addressWritePayload(const std::string& devicePayload, long long newAddress) {
  return devicePayload + ByteToHex(static_cast<uint8_t>(newAddress & 0x1F));
}

}  // namespace fc
