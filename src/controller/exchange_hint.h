#pragma once
// What the status edit's hint says of the last exchange: when, which
// command, the bytes both ways and how it ended. The status text itself
// stays as the transport sets it (empty after a good exchange over TCP).
#include <string>

#include "link/transaction.h"

namespace fc {

constexpr size_t kHintBytesShown = 32;  // longer frames end in "…"

// "Обмен 18:20:01: команда 9, отправлено 12 байт: FF 03 …; принято 1 байт: 06; успешно"
std::string exchangeHint(const ExchangeRecord& r, int command);

}  // namespace fc
