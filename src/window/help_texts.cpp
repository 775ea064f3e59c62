#include "help_texts.h"

namespace fc {

// The event codes, laid out for the window's proportional font: blanks matter.
const std::vector<std::string>& eventCodeHelp() {
  static const std::vector<std::string> lines = {
      "00 Чужой             09 Чужой счит.        11 Питание        19 Таймер          21 Нет вним.ПТ       29 Вкл ПП осн   31 Вход",
      "02 1 касание       0a Неиспр Кз LD    12 Норма цифр. 1a ADисп вкл.    22 Пуск ПТ !!!           2a Вкл ПП рез   32 Отказ вх",
      "03 Гр.пост.охр.    0b Неиспр НО АД  13 Сраб. цифр.   1b ADисп выкл.  23 Пуск отложен     2b Гот вкл ПП",
      "04 Гр.снята охр   0c Неиспр ОбШад  14 Норма анал.  1c Вкл. R3.6       24 Пуск не прош.     2с НетПравПТ",
      "05 НетПравПост 0d Неиспр КзШад  15 >up   анал.     1d Выкл. R3.6     25 Пуск прошел       2d НеШт СДУ",
      "06 НетПравСнят  0e Скрыт.вызов    16 <down анал.  1e Автоматич.ПТ26 ПскНевзм ГрВы 2e Пыль 50%",
      "07 Пост- СрабАД 0f Тревога !!!          17 >max  анал.   1f Ручное ПТ       27 ПскНев Uбал=0  2f Пыль 70%",
      "08 Пост- ПустГр  10 Пожар !!!            18 <min  анал.    20 Внимание ПТ 28 ПскНев Uтбл=0  30 Неиспр АД",
  };
  return lines;
}

// Address-device parameters by device kind.
const std::vector<std::string>& parameterHelp() {
  static const std::vector<std::string> lines = {
      "П  Dxx            Fire            Dtr             Dif           Tmp/Hdm Aps   Dimm",
      "m  Реж ОПС  Реж ОПС  Реж ОПС  Реж ОПС  -               -         -",
      "0   ВрВкл R   Вр сброс  Ож пост    Uшл(r)      tC/h%     Сост.  Ярк.",
      "1   Зад пост  Вр индик  Зад пост   Зад пост  Up          Uakk    -",
      "2   Зад трев  Зад трев   -                Зад трев  Down      -           -",
      "3   ВрВыклR    -              -                 -               Max         -          -",
      "4   ВрЗадВкл   -              -                 -               Min          -          -",
      "5   ВрЗадВык   -             -                 -               Uo-hmd    -          -",
      "6   ТипКонт      -             -                 ТипКонт  Sl-hmd      -          -",
  };
  return lines;
}

}  // namespace fc
