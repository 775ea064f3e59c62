#include "result.h"

namespace fc {

std::string_view resultText(ResultCode code, bool tcp) {
  switch (code) {
    case ResultCode::Ok: return tcp ? "" : "O.Key";
    case ResultCode::PortClosed: return "Порт закрыт";
    case ResultCode::NoReply: return "Нет ответа";
    case ResultCode::BadChecksum: return "Ошибка KS";
    case ResultCode::BadLength: return "Ошибка длины";
    case ResultCode::BadSpeed: return "Неверная скорость";
    case ResultCode::NoConnection: return "Нет соединения";
    case ResultCode::NoReplyTcp: return "Нет ответа tcp";
    case ResultCode::LinkClosed:
    case ResultCode::Refused: return "";
    case ResultCode::PortOpened: return "Порт открыт";
    case ResultCode::PortBusy: return "Порт занят";
    case ResultCode::BadPort: return "Неверный порт";
    case ResultCode::Connected: return "Соед. установлено";
    case ResultCode::ConnectionLost: return "Соед. разорвано";
  }
  return "";
}

}  // namespace fc
