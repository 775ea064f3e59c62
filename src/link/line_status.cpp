#include "line_status.h"

#include "memory_map.h"

namespace fc {

Request lineStatusRead() { return ramRead(map::ramLineStatus, 4); }

std::string lineStatusText(uint8_t b) { return b == 0x40 ? "ok" : std::to_string(b); }

}  // namespace fc
