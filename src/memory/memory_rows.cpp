#include "memory_rows.h"

#include <algorithm>
#include <cctype>

#include "link/hex.h"

namespace fc {

const std::array<MemoryRowInfo, 4>& memoryRows() {
  static const std::array<MemoryRowInfo, 4> kRows{{
      {"24a", "sbR24a", "R 24", "meLen24a", "10", false, "sbLeg24a", "meAddr24a", "!AAAAAA;1;_",
       "000000", "sbAddr24a", "btW24a", "sgData24a", 344, 368, Memory::Flash, 6,
       0xFFFFFF, true},
      {"Ds", "sbRds", "R Ds", "meLenDs", "09", true, "sbLegDs", "meAdrDs", "!AA;1;_", "08",
       "sbAdrDs", "btWds", "sgDataDs", 392, 416, Memory::Clock, 2, 0x3F, false},
      {"EE", "sbREE", "R Ee", "meLenEE", "10", true, "sbLengEE", "meAddrEE", "!AAA;1;_", "000",
       "sbAddrEE", "btWEE", "sgDataEe", 440, 463, Memory::Eeprom, 3, 0x3FF, false},
      {"RAM", "sbRRG", "R Rg", "meLenRAM", "10", false, "sbLengRAM", "meAddrRAM", "!AAA;1;_",
       "078", "sbAddrRAM", "btWreg", "sgDataRg", 488, 511, Memory::Ram, 3, 0xFFF,
       false},
  }};
  return kRows;
}

uint8_t rowCount(const std::string& countText) { return HexToByte(countText); }

namespace {

int32_t addressValue(const MemoryRowInfo& row, const std::string& t) {
  switch (addressBytes(row.memory)) {
    case 3: return Hex6ToInt(t);
    case 1: return HexToByte(t);
    default: return Hex3ToInt(t);
  }
}

bool isCellHexPair(const std::string& s) {
  return s.size() == 2 && std::isxdigit(static_cast<unsigned char>(s[0])) &&
         std::isxdigit(static_cast<unsigned char>(s[1]));
}

bool isBlankCell(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A place of the count left blank or a letter typed without the hex filter
// would read as F: "0" half-typed would read or write 15 bytes.
std::string countError(const std::string& countText) {
  if (!isHexPair(countText)) return "Ош: n не hex";
  const int n = rowCount(countText);
  if (n == 0) return "Ош: n=0";
  if (n > kMemoryCells) return "Ош: n>10";
  return {};
}

std::string fixedHex(int32_t v, int digits) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string s(size_t(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[size_t(i)] = kDigits[v & 0xF];
  return s;
}

// Every place of an address edit a digit: a blank place counts as -1 and
// shifts the value (a half-typed "1" in the EEPROM row read 0EF, in the
// clock row 1F), so the request would reach bytes the engineer never named.
bool addressTyped(const MemoryRowInfo& row, const std::string& t) {
  if (t.size() < size_t(row.addressDigits)) return false;
  for (int i = 0; i < row.addressDigits; ++i)
    if (hexDigitValue(t[size_t(i)]) < 0) return false;
  return true;
}

}  // namespace

bool rangeFits(const MemoryRowInfo& row, int64_t address, int64_t count) {
  return address >= 0 && count >= 0 && address + std::max<int64_t>(count, 1) - 1 <= row.addressMax;
}

std::string rowEnd(const MemoryRowInfo& row) { return fixedHex(row.addressMax, row.addressDigits); }

std::string rangeRefusal(const MemoryRowInfo& row) { return "Ош: конец " + rowEnd(row); }

std::string addressPayload(const MemoryRowInfo& row, const std::string& addressText) {
  // The clock address goes out as the byte it reads as, so a half-typed
  // edit can never drop a digit and shift the payload.
  return addressHex(row.memory, uint32_t(addressValue(row, addressText)));
}

MemoryRequest readRequest(const MemoryRowInfo& row, const std::string& countText,
                          const std::string& addressText) {
  if (auto e = countError(countText); !e.empty()) return MemoryRequest::refuse(e);
  const int n = rowCount(countText);
  const int32_t a = addressValue(row, addressText);
  if (!addressTyped(row, addressText) || !rangeFits(row, a, n)) return MemoryRequest::refuse(rangeRefusal(row));
  return std::vector<Request>{memoryRead(row.memory, uint32_t(a), n)};
}

MemoryRequest writeRequest(const MemoryRowInfo& row, const std::string& countText,
                           const std::string& addressText, const std::vector<std::string>& cells) {
  if (auto e = countError(countText); !e.empty()) return MemoryRequest::refuse(e);
  const int n = rowCount(countText);
  if (!addressTyped(row, addressText) || !rangeFits(row, addressValue(row, addressText), n))
    return MemoryRequest::refuse(rangeRefusal(row));
  // Blank cells at the end add no byte, so the write is shorter than the
  // count. A blank or half-typed cell before a filled one would move every
  // later byte to the wrong address: refused.
  auto cellAt = [&](int k) { return size_t(k) < cells.size() ? cells[size_t(k)] : std::string(); };
  int filled = 0;  // cells 0 .. filled-1 are sent
  for (int k = 0; k < n; ++k)
    if (!isBlankCell(cellAt(k))) filled = k + 1;
  for (int k = 0; k < filled; ++k) {
    if (!isCellHexPair(cellAt(k))) {
      return MemoryRequest::refuse("Ош: ячейка " + std::to_string(k));
    }
  }
  auto data = [&](int from, int to) {
    std::string s;
    for (int k = from; k < to && k < filled; ++k) s += cellAt(k);
    return s;
  };
  std::vector<Request> r;
  if (!row.pagedWrite) {
    r.push_back(memoryWrite(row.memory, uint32_t(addressValue(row, addressText)), data(0, n)));
    return r;
  }
  const int32_t a = addressValue(row, addressText);
  const int o = int(a % kFlashPage);
  if (o + n - 1 >= kFlashPage) {
    const int f = kFlashPage - o;
    r.push_back(flashWrite(uint32_t(a), data(0, f)));
    r.push_back(flashWrite(uint32_t(a + f), data(f, n)));
  } else {
    r.push_back(flashWrite(uint32_t(a), data(0, n)));
  }
  return r;
}

std::array<std::string_view, kMemoryCells> readCells(const uint8_t* reply, int n) {
  std::array<std::string_view, kMemoryCells> cells;
  cells.fill("  ");
  for (int k = 0; k < n && k < kMemoryCells; ++k) cells[size_t(k)] = ByteHexView(reply[k]);
  return cells;
}

size_t writeDataBytes(const Request& request) {
  for (Memory m : {Memory::Ram, Memory::Eeprom, Memory::Flash, Memory::Clock}) {
    if (writeCode(m) != request.code) continue;
    size_t digits = 0;
    for (char c : request.payload) digits += c != ' ';
    const size_t address = 2 * size_t(addressBytes(m));
    return digits > address ? (digits - address) / 2 : 0;
  }
  return 0;
}

MemoryRunResult runMemoryRequest(Transaction& tx, const std::vector<Request>& requests) {
  MemoryRunResult res;
  for (const auto& r : requests) res.bytesTotal += writeDataBytes(r);
  for (size_t i = 0; i < requests.size(); ++i) {
    // Sized before the run: the transaction normalises the payload it is given.
    const size_t bytes = writeDataBytes(requests[i]);
    if (!tx.run(requests[i])) {
      res.ok = false;
      res.failedPiece = i;
      return res;
    }
    res.bytesDone += bytes;
  }
  return res;
}

std::string splitWriteNote(const MemoryRunResult& r, size_t pieces) {
  if (r.ok || pieces < 2 || r.failedPiece == 0 || r.bytesTotal == 0) return {};
  return ": часть " + std::to_string(r.failedPiece + 1) + " из " + std::to_string(pieces) + ", зап " +
         std::to_string(r.bytesDone) + " из " + std::to_string(r.bytesTotal) + " байт";
}

std::optional<std::string> stepCount(const std::string& countText, int delta) {
  const int n = rowCount(countText);
  if (delta > 0 && n < kMemoryCells) return ByteToHex(uint8_t(n + 1));
  if (delta < 0 && n > 1) return ByteToHex(uint8_t(n - 1));
  return std::nullopt;
}

std::string stepAddress(const MemoryRowInfo& row, const std::string& addressText, int delta) {
  const int32_t v = addressValue(row, addressText);
  int32_t next;
  if (delta > 0) {
    // A text with a non-digit reads negative; up starts it again at 0.
    next = (v >= row.addressMax || v < 0) ? 0 : v + 1;
  } else {
    next = v <= 0 ? row.addressMax : v - 1;
  }
  if (addressBytes(row.memory) == 1) return ByteToHex(uint8_t(next));
  return fixedHex(next, row.addressDigits);
}

std::optional<std::string> limitCount(const std::string& countText) {
  if (rowCount(countText) > kMemoryCells) return std::string("10");
  return std::nullopt;
}

std::optional<std::string> limitClockAddress(const std::string& addressText) {
  if (HexToByte(addressText) > 0x3F) return std::string("3F");
  return std::nullopt;
}

}  // namespace fc
