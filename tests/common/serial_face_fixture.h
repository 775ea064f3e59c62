#pragma once
// A window fixture whose link is a COM port: a pty to the simulated
// controller, opened with "Порт" once the fixture is set up.
#include <QComboBox>
#include <memory>

#include "sim/serial_face.h"

namespace fc::test {

template <class Fixture>
class OverSerialFace : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    face = std::make_unique<sim::SerialFace>(*this->sim);
    ASSERT_TRUE(face->start(false));
    this->template ctl<QComboBox>("cbNcomm")->setEditText(QString::fromStdString(face->slavePath()));
    this->click("sbOnOfRs");
    ASSERT_TRUE(this->form->link().open) << this->status().toStdString();
  }
  // The window first: it may still talk to the pty on its way out.
  void TearDown() override {
    this->form.reset();
    face->stop();
    Fixture::TearDown();
  }
  std::unique_ptr<sim::SerialFace> face;
};

}  // namespace fc::test
