// The settings reader: any file gives settings whose values are all sound.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>

#include <cstring>

#include "app/settings_file.h"
#include "fuzz_input.h"

// Writes the fuzz bytes to a reused ini file, loads it as settings and checks the gateway address,
// key numbers and COM paths that come back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath("console.ini");
  {
    // The inner block closes the file, flushing its buffer, before loadSettings reads it by path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  QString warnings;
  const fc::Settings s = fc::loadSettings(path, &warnings, true);
  in_addr a{};
  // With an embedded NUL, inet_pton would judge only the part before it.
  FUZZ_CHECK(std::strlen(s.gatewayIp.c_str()) == s.gatewayIp.size());
  FUZZ_CHECK(inet_pton(AF_INET, s.gatewayIp.c_str(), &a) == 1);
  for (const auto& k : s.acceptedKeyNumbers) FUZZ_CHECK(k.size() == 8);
  for (const auto& [n, dev] : s.comPaths) {
    FUZZ_CHECK(n >= 1 && !dev.empty() && dev[0] == '/');
    FUZZ_CHECK(std::strlen(dev.c_str()) == dev.size());
  }
  return 0;
}
