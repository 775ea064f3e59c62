#include "event_line.h"

#include "link/hex.h"

namespace fc {

namespace {

struct NamedEvent {
  const char* name;    // nullptr: chosen by the record's second detail byte
  const char* letter;  // what the source number is: device, group, line, timer, relay
};

// Codes 0x00 to 0x32. Names are padded to twelve characters so the memo's columns line up.
constexpr NamedEvent kEventNames[] = {
    {"Чужой, 0соб ", "д"},  // 00
    {"Чужой, 1соб ", "д"},  // 01
    {"1 касание   ", "д"},  // 02
    {"Гр.пост.охр.", "г"},  // 03
    {"Гр.снята охр", "г"},  // 04
    {"НетПравПост ", "г"},  // 05
    {"НетПравСнят ", "д"},  // 06
    {"Пост- СрабАД", "д"},  // 07
    {"Пост- ПустГр", "д"},  // 08
    {"Чужой счит. ", "д"},  // 09
    {"Неиспр Кз LD", "л"},  // 0A
    {"Неиспр НО АД", "д"},  // 0B
    {"Неиспр ОбШад", "д"},  // 0C
    {"Неиспр КзШад", "д"},  // 0D
    {"Скрыт.вызов ", "г"},  // 0E
    {"Тревога !!! ", "г"},  // 0F
    {"Пожар !!!   ", "г"},  // 10
    {nullptr, "д"},  // 11: the power sub-event names it
    {"Норма цифр. ", "д"},  // 12
    {"Сраб. цифр. ", "д"},  // 13
    {"Норма анал. ", "д"},  // 14
    {">up   анал. ", "д"},  // 15
    {"<down анал. ", "д"},  // 16
    {">max  анал. ", "д"},  // 17
    {"<min  анал. ", "д"},  // 18
    {"Таймер      ", "т"},  // 19
    {"ADисп вкл.  ", "д"},  // 1A
    {"ADисп выкл. ", "д"},  // 1B
    {"Вкл. R3.6   ", "р"},  // 1C
    {"Выкл.R3.6   ", "р"},  // 1D
    {"Автоматич.ПТ", "г"},  // 1E
    {"Ручное ПТ   ", "г"},  // 1F
    {"Внимание ПТ ", "г"},  // 20
    {"Нет вним.ПТ ", "г"},  // 21
    {"Пуск ПТ  !!!", "г"},  // 22
    {"ПускОтлож-Дв", "г"},  // 23
    {"ПускНеПр-СДУ", "г"},  // 24
    {"Пуск прошел ", "г"},  // 25
    {"Группа выкл ", "г"},  // 26
    {"НеиспрОборуд", "г"},  // 27
    {"НеиспрТабло ", "г"},  // 28
    {"Вкл ПП осн  ", "г"},  // 29
    {"Вкл ПП рез  ", "г"},  // 2A
    {"Гот к ВклПП ", "г"},  // 2B
    {"Нет прав ПТ ", "д"},  // 2C
    {"НеШтатн СДУ ", "г"},  // 2D
    {"НеиспрПыль50", "д"},  // 2E
    {"НеиспрПыль70", "д"},  // 2F
    {"Неиспр АД   ", "д"},  // 30
    {"Вход        ", "г"},  // 31
    {"Отказ входа ", "г"},  // 32
};
static_assert(sizeof kEventNames / sizeof kEventNames[0] == kLastNamedEvent + 1);

constexpr const char* kPowerEventNames[] = {
    "Pwr:есть 220",  // 0
    "Pwr:нет 220в",  // 1
    "Pwr:нагр.вкл",  // 2
    "Pwr:нагр.вык",  // 3
    "Pwr:есть Акк",  // 4
    "Pwr:нет Акк ",  // 5
    "Pwr: нет КЗ1",  // 6
    "Pwr:есть КЗ1",  // 7
    "Pwr: нет.КЗ2",  // 8
    "Pwr:есть КЗ2",  // 9
    "Есть отв AVR",  // 10
    "Нет отв AVR ",  // 11
};
constexpr const char* kPowerUnknown = "Pwr ???     ";

void putHex(std::string& out, uint8_t b) {
  out += "0123456789ABCDEF"[b >> 4];
  out += "0123456789ABCDEF"[b & 15];
}

// Appends without temporaries: the event read decodes some 130,000 of these.
void putName(std::string& out, uint8_t code, uint8_t detail1) {
  if (code == kPowerEvent) {
    constexpr size_t n = sizeof kPowerEventNames / sizeof kPowerEventNames[0];
    out += detail1 < n ? kPowerEventNames[detail1] : kPowerUnknown;
  } else if (code <= kLastNamedEvent) {
    out += kEventNames[code].name;
  } else {
    out += "Соб=";
    putHex(out, code);
    out += "      ";
  }
}

const char* sourceLetter(uint8_t code) {
  return code <= kLastNamedEvent ? kEventNames[code].letter : "-";
}

}  // namespace

std::string eventName(uint8_t code, uint8_t detail1) {
  std::string s;
  putName(s, code, detail1);
  return s;
}

std::string eventSourceLetter(uint8_t code) { return sourceLetter(code); }

int yearTensOf(int year) { return (year % 100 + 100) % 100 / 10; }

std::string eventLine(const EventRecord& r, uint32_t address, int yearTens) {
  std::string s;
  s.reserve(80);
  appendEventLine(s, r, address, yearTens);
  return s;
}

void appendEventLine(std::string& s, const EventRecord& r, uint32_t address, int yearTens) {
  const EventStamp t = eventStamp(r);

  putName(s, r[7], r[1]);
  // The fixed part is written into a small buffer and appended at once: a
  // long event read decodes some 130,000 lines.
  static constexpr char kHex[] = "0123456789ABCDEF";
  char buf[48];
  char* p = buf;
  auto hex = [&p](uint8_t b) {
    *p++ = kHex[b >> 4];
    *p++ = kHex[b & 15];
  };
  auto two = [&p](int v) {
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
  };
  *p++ = ' ';
  *p++ = ' ';
  *p++ = 'n';
  hex(r[0]);
  hex(r[1]);
  *p++ = ' ';
  for (const char* l = sourceLetter(r[7]); *l; ++l) *p++ = *l;
  hex(r[2]);
  *p++ = ' ';
  two(t.day);
  two(t.month);
  *p++ = char('0' + yearTens % 10);
  *p++ = kHex[t.yearDigit];
  *p++ = '.';
  two(t.hours);
  two(t.minutes);
  two(t.seconds);
  *p++ = ' ';
  *p++ = 't';
  hex(r[7]);
  *p++ = ' ';
  *p++ = 'a';
  hex(uint8_t(address >> 16));
  hex(uint8_t(address >> 8));
  hex(uint8_t(address));
  s.append(buf, static_cast<size_t>(p - buf));
}

}  // namespace fc
