#pragma once
// The four line status bytes (D1, S1, D2, S2) in RAM: the service area and the
// device table both read and show them.
#include <cstdint>
#include <string>

#include "request.h"

namespace fc {

Request lineStatusRead();  // RAM: D1, S1, D2, S2
// edNaD1..edNaS2: "ok" for 0x40, else the decimal value.
std::string lineStatusText(uint8_t b);

}  // namespace fc
