#include "params_help.h"

namespace fc {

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
