// The identity and service controls stay in their areas, clear of all others.
#include "common/form_fixture.h"
#include "common/layout_check.h"

namespace fc::test {

TEST_F(FormFixture, IdentityControlsStayInTheirArea) {
  // A QRect made from two points includes both corners, so this area is 290 by 33 pixels.
  expectPlaced(form.get(), QRect(QPoint(576, 8), QPoint(865, 40)),
               {"sbFindK", "sbAVS", "sgDataAVSId"});
}

TEST_F(FormFixture, ServiceControlsStayInTheirAreas) {
  // The state, battery and option controls share one strip, 196 by 38 pixels with both corners
  // counted.
  expectPlaced(form.get(), QRect(QPoint(8, 148), QPoint(203, 185)),
               {"sbSerr", "edSext", "stR63tamp", "edSta_r", "sbUakk", "edUakk", "sbRopt", "meOpt",
                "btWopt"});
  // The output, line status and boot buttons have a separate block, 242 by 83 pixels.
  expectPlaced(form.get(), QRect(QPoint(662, 568), QPoint(903, 650)),
               {"stR12", "btOffA", "btSkr", "btAlarm", "btFire", "stR36", "btOnR3", "bnOfR3",
                "btOnR4", "btOfR4", "btOnR5", "btOfR5", "btOnR6", "btOfR6", "edNaD1", "edNaS1",
                "edNaD2", "edNaS2", "Button2", "Button3"});
}

}  // namespace fc::test
