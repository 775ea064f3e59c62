// The one table of status texts, and how codes and refusals read.
#include <gtest/gtest.h>

#include "link/result.h"

namespace fc {
namespace {

// The second argument of resultText asks for the TCP wording, and Ok is the one row where it
// matters: "O.Key" on a serial link, an empty text over TCP. Since writesStatus holds for Ok as
// well, an empty text is still a status to write, unlike the two codes below the loop.
TEST(ResultText, EveryCodeHasTheTextTheConsoleShows) {
  struct Case {
    ResultCode code;
    const char* serial;
    const char* tcp;
  };
  const Case cases[] = {
      {ResultCode::Ok, "O.Key", ""},
      {ResultCode::PortClosed, "Порт закрыт", "Порт закрыт"},
      {ResultCode::NoReply, "Нет ответа", "Нет ответа"},
      {ResultCode::BadChecksum, "Ошибка KS", "Ошибка KS"},
      {ResultCode::BadLength, "Ошибка длины", "Ошибка длины"},
      {ResultCode::BadSpeed, "Неверная скорость", "Неверная скорость"},
      {ResultCode::NoConnection, "Нет соединения", "Нет соединения"},
      {ResultCode::NoReplyTcp, "Нет ответа tcp", "Нет ответа tcp"},
      {ResultCode::PortOpened, "Порт открыт", "Порт открыт"},
      {ResultCode::PortBusy, "Порт занят", "Порт занят"},
      {ResultCode::BadPort, "Неверный порт", "Неверный порт"},
      {ResultCode::Connected, "Соед. установлено", "Соед. установлено"},
      {ResultCode::ConnectionLost, "Соед. разорвано", "Соед. разорвано"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resultText(c.code, false), c.serial) << int(c.code);
    EXPECT_EQ(resultText(c.code, true), c.tcp) << int(c.code);
    EXPECT_TRUE(writesStatus(c.code));
  }
  // A closed TCP link sends nothing and leaves the status as it was.
  EXPECT_FALSE(writesStatus(ResultCode::LinkClosed));
  EXPECT_FALSE(writesStatus(ResultCode::Refused));
}

// A Result works as a bool and still compares with a code, so a caller can branch on success or
// ask for the exact reason.
TEST(ResultText, OnlyOkTestsTrue) {
  EXPECT_TRUE(Result(ResultCode::Ok));
  for (ResultCode c : {ResultCode::PortClosed, ResultCode::NoReply, ResultCode::BadChecksum,
                       ResultCode::NoReplyTcp, ResultCode::LinkClosed}) {
    EXPECT_FALSE(Result(c)) << int(c);
    EXPECT_TRUE(Result(c) == c);
  }
}

// Test the object before dereferencing it, as the ASSERT does here. A held value leaves refusal()
// empty, and a refusal gives its text back unchanged.
TEST(Checked, HoldsAValueOrTheRefusalText) {
  const Checked<int> ok(7);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 7);
  EXPECT_TRUE(ok.refusal().empty());
  const auto no = Checked<int>::refuse("Ош: n=0");
  EXPECT_FALSE(no);
  EXPECT_EQ(no.refusal(), "Ош: n=0");
}

}  // namespace
}  // namespace fc
