// A script answers the key-file dialog with `file` and sees a missing file as a message.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "sim/controller.h"
#include "sim/gateway.h"
#include "app/form.h"

namespace fc {
namespace {

TEST(KeyFileScript, FileCommandAnswersTheDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  sim::Controller sim;
  sim::Gateway gateway(sim);
  ASSERT_TRUE(gateway.start(0));
  {
    QFile keys(dir.filePath("keys.txt"));
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("12345678C5 ; door\r\nAABBCCDD01\r\n");
  }
  const QString script = dir.filePath("t.fcs");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("set edIP 127.0.0.1\nset edPort %1\nclick sbOnOfRs\n"
                    "file \"%2\"\nclick sbWtm\nexpect edKolTm 2\n"
                    "file \"%3\"\nclick sbWtm\n")
                .arg(gateway.port())
                .arg(dir.filePath("keys.txt"), dir.filePath("missing.txt"))
                .toUtf8());
  }
  ScriptRunner runner(script);
  QStringList out, err;
  runner.setSinks([&](const QString& l) { out << l; }, [&](const QString& l) { err << l; });
  FormOptions fo;
  fo.ui = runner.uiServices();
  Form1 form(std::move(fo));
  EXPECT_EQ(runner.run(form), 0) << err.join('\n').toStdString();
  EXPECT_EQ(sim.keyRights({0xAA, 0xBB, 0xCC, 0xDD}), 0x01);
  ASSERT_EQ(out.size(), 1);
  EXPECT_TRUE(out[0].startsWith(QString::fromUtf8("message: Ошибка файла"))) << out[0].toStdString();
  gateway.stop();
}

}  // namespace
}  // namespace fc
