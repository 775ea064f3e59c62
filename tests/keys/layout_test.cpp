// Key list and extinguishing controls: in their areas, uncovered, captions whole.
#include "common/form_fixture.h"
#include "common/layout_check.h"

namespace fc::test {
namespace {

using KeysLayout = FormFixture;

TEST_F(KeysLayout, AreasAndTexts) {
  expectPlaced(form.get(), QRect(QPoint(828, 48), QPoint(985, 330)),
               {"mmTm", "sbKolTm", "edKolTm", "sbViewTm", "sbClrTm", "sbWtm", "edNtm", "sbPravaTm", "edPrava"});
  expectPlaced(form.get(), QRect(QPoint(216, 200), QPoint(345, 250)),
               {"sbApt", "sbGoApt", "sbHpt", "sbOnPP", "sbTmarsh", "edTmarsh", "sbRdNmagis", "edNmagis"});
  expectPlaced(form.get(), QRect(192, 232, 20, 20), {"sbAddNtm"});
  EXPECT_EQ(ctl<QWidget>("sbAddNtm")->pos(), QPoint(192, 232));

  struct Text {
    const char* name;
    const char* caption;
    const char* hint;
  };
  const Text texts[] = {
      {"sbViewTm", "Просм", ""},      {"sbKolTm", "KолTm", ""},        {"sbWtm", "Зп Ntm", ""},
      {"sbClrTm", "СтирTm", ""},      {"sbPravaTm", "Права", ""},      {"sbAddNtm", "-", "доб Ntm"},
      {"sbGoApt", "Пуск", "Пуск ПТ"}, {"sbApt", "Апт", "Авто ПТ"},     {"sbHpt", "Рпт", "Ручн ПТ"},
      {"sbOnPP", "вкПп", "Вкл ПП"},   {"sbTmarsh", "Тмар", "Вр вкл маршр"},
      {"sbRdNmagis", "Nмаг", "Nмагистрали"},
  };
  for (const Text& t : texts) {
    auto* b = ctl<QAbstractButton>(t.name);
    EXPECT_EQ(b->text(), QString::fromUtf8(t.caption)) << t.name;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(t.hint)) << t.name;
  }
  EXPECT_EQ(edit("edPrava")->toolTip(), QString::fromUtf8("Разр,Nгр"));
  EXPECT_EQ(edit("edNtm")->toolTip(), "Ntm");
  EXPECT_TRUE(edit("edKolTm")->isReadOnly());
}

}  // namespace
}  // namespace fc::test
