// The script runner in-process, on a window with a few controls of the test's
// own: a fixed-row grid with an editor mask, edits, memos, a file and a message
// button, and a timer.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/script_lines.h"
#include "app/script_runner.h"
#include "app/script_words.h"
#include "window/colours.h"
#include "app/form.h"
#include "window/key_filter.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {
namespace {

std::vector<std::string> std8(const QStringList& l) {
  std::vector<std::string> v;
  for (const QString& s : l) v.push_back(s.toStdString());
  return v;
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    runner = std::make_unique<ScriptRunner>(dir.filePath("t.fcs"));
    runner->setSinks([this](const QString& l) { out << l; }, [this](const QString& l) { err << l; });
    FormOptions fo;
    fo.ui = runner->uiServices();
    form = std::make_unique<Form1>(std::move(fo));
    QWidget* f = form.get();

    grid = new StringGrid(3, 3, 1, f);
    grid->setObjectName("sgTest");
    grid->setGeometry(700, 600, 60, 60);
    grid->setEditable(true);
    grid->setEditorMask("!AA;1;_");
    grid->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
    grid->setCellColour([](int c, int r) -> std::optional<QColor> {
      if (c == 1 && r == 2) return clRed;
      return std::nullopt;
    });
    for (int c = 0; c < 3; ++c) grid->setCell(c, 0, QString("h%1").arg(c));
    grid->setCell(1, 2, "AB");
    QObject::connect(grid, &StringGrid::cellDoubleClicked2, [this](int c, int r) { dbl << QPoint(c, r); });
    QObject::connect(grid, &StringGrid::cellEdited, [this](int c, int r) { edited << QPoint(c, r); });

    edTest = new Edit(f);
    edTest->setObjectName("edTest");
    edTest->setGeometry(770, 600, 60, 20);
    QObject::connect(edTest, &Edit::doubleClicked, [this] { ++edDbl; });

    auto* edHidden = new Edit(f);
    edHidden->setObjectName("edHidden");
    edHidden->hide();
    QObject::connect(edHidden, &Edit::doubleClicked, [this] { ++edDbl; });

    auto* edHex = new Edit(f);
    edHex->setObjectName("edHex");
    edHex->setGeometry(770, 625, 60, 20);
    installCharFilter(edHex, hexKeyFilter);

    auto* mm = new Memo(f);
    mm->setObjectName("mmTest");
    mm->setGeometry(840, 600, 100, 50);
    mm->setLines({"first", "second line"});
    QObject::connect(mm, &Memo::doubleClicked, [this] { ++mmDbl; });
    (new Memo(f))->setObjectName("mmEmpty");

    auto button = [f](const char* name) {
      auto* b = new QPushButton(name, f);
      b->setObjectName(name);
      return b;
    };
    auto oneShot = [f](int ms, auto slot) {
      auto* t = new QTimer(f);
      t->setSingleShot(true);
      t->setInterval(ms);
      QObject::connect(t, &QTimer::timeout, slot);
      return t;
    };
    QObject::connect(button("btMsg"), &QPushButton::clicked, [this] {
      form->context().ui.message(form.get(), QString::fromUtf8("Неверное число: x1"));
    });
    QObject::connect(button("btFile"), &QPushButton::clicked,
                     [this] { edTest->setText(form->context().ui.openFileName(form.get(), "*.txt")); });
    QTimer* timer = oneShot(400, [this] { edTest->setText("ticked"); });
    QObject::connect(button("btTimer"), &QPushButton::clicked, timer, qOverload<>(&QTimer::start));

    // A queued call and a zero timer: what the window does right after a handler.
    QObject::connect(button("btQueue"), &QPushButton::clicked, [this] {
      QMetaObject::invokeMethod(form.get(), [this] { queuedRan = true; }, Qt::QueuedConnection);
    });
    QObject::connect(button("btSeen"), &QPushButton::clicked,
                     [this] { edTest->setText(queuedRan ? "seen" : "unseen"); });
    // A timer object, not a single-shot call: Qt turns a zero single shot into a queued call.
    QTimer* zero = oneShot(0, [this] { edTest->setText("zero"); });
    QObject::connect(button("btZero"), &QPushButton::clicked, zero, qOverload<>(&QTimer::start));

    // Replaces edSwap by a new edit of the same name, and renames edRenamed.
    auto* edSwap = new Edit(f);
    edSwap->setObjectName("edSwap");
    edSwap->setText("old");
    auto* edRenamed = new Edit(f);
    edRenamed->setObjectName("edRenamed");
    QObject::connect(button("btSwap"), &QPushButton::clicked, [f] {
      delete f->findChild<Edit*>("edSwap");
      auto* e = new Edit(f);
      e->setObjectName("edSwap");
      e->setText("new");
      f->findChild<Edit*>("edRenamed")->setObjectName("edOther");
    });

    auto* pnHidden = new QWidget(f);
    pnHidden->hide();
    (new Edit(pnHidden))->setObjectName("edInner");
  }

  // The window first: a cell's editor still open commits as the window
  // goes, into the lists below.
  void TearDown() override { form.reset(); }

  int run(const QString& script) {
    QFile file(dir.filePath("t.fcs"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    return runner->run(*form);
  }

  QTemporaryDir dir;
  std::unique_ptr<ScriptRunner> runner;
  std::unique_ptr<Form1> form;
  StringGrid* grid = nullptr;
  Edit* edTest = nullptr;
  QStringList out, err;
  QList<QPoint> dbl, edited;
  int edDbl = 0, mmDbl = 0;
  bool queuedRan = false;
};

TEST_F(ScriptRunnerTest, PrintsGridRowsCellsAndDrawnColours) {
  EXPECT_EQ(run("print sgTest\n"
                "print sgTest 1 2\n"
                "print sgTest.color 0 0\n"
                "print sgTest.color 1 2\n"
                "print sgTest.color 0 2\n"
                "expect sgTest 1 2 AB\n"
                "expect sgTest.color 1 2 clRed\n"),
            0)
      << err.join('\n').toStdString();
  EXPECT_EQ(std8(out), std8({"sgTest[0]: h0|h1|h2", "sgTest[1]: ||", "sgTest[2]: |AB|",
                             "sgTest: AB", "sgTest.color: clBtnFace", "sgTest.color: clRed",
                             "sgTest.color: clWindow"}));
}

// Controls are looked up once per name; one that went away or got another
// name between lines must not be used.
TEST_F(ScriptRunnerTest, AControlReplacedOrRenamedBetweenLinesIsLookedUpAgain) {
  EXPECT_EQ(run("print edSwap\nprint edRenamed\nclick btSwap\nprint edSwap\nprint edRenamed\n"), 2);
  EXPECT_EQ(std8(out), std8({"edSwap: old", "edRenamed: ", "edSwap: new"}));
  EXPECT_TRUE(err.join('\n').endsWith(":5: unknown control edRenamed")) << err.join('\n').toStdString();
}

TEST_F(ScriptRunnerTest, PrintsMemoLinesAndVisibilityWithinTheForm) {
  EXPECT_EQ(run("print mmTest\n"
                "print mmEmpty\n"
                "expect mmTest 0 1 \"second line\"\n"
                "expect mmTest 0 7 \"\"\n"
                "expect mmEmpty \"\"\n"
                "print edInner.visible\n"
                "print edTest.visible\n"
                "print edTest.color\n"
                "print btMsg.color\n"),
            0)
      << err.join('\n').toStdString();
  EXPECT_EQ(std8(out), std8({"mmTest[0]: first", "mmTest[1]: second line", "edInner.visible: false",
                             "edTest.visible: true", "edTest.color: clWindow",
                             "btMsg.color: clBtnFace"}));
}

TEST_F(ScriptRunnerTest, ScriptErrorsOfGridsAndMemos) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"expect sgTest x\n", "t.fcs:1: sgTest shows 3 lines; give COL ROW"},
      {"expect mmTest x\n", "t.fcs:1: mmTest shows 2 lines; give COL ROW"},
      {"cell sgTest 0 0 12\n", "t.fcs:1: row 0 of sgTest is fixed"},
      {"cell sgStatData 0 0 12\n", "t.fcs:1: sgStatData cannot be edited"},
      {"cell sgTest 3 1 12\n", "t.fcs:1: sgTest has no cell 3 1"},
      {"cell edTest 0 1 12\n", "t.fcs:1: edTest is not a grid"},
      {"cell sgTest x 1 12\n", "t.fcs:1: COL must be a number, not \"x\""},
      {"cell sgTest 0 -1 12\n", "t.fcs:1: ROW must be a number, not \"-1\""},
      {"dblclick sgTest\n", "t.fcs:1: dblclick sgTest needs COL ROW"},
      {"dblclick sgTest 1\n", "t.fcs:1: usage: dblclick NAME [COL ROW]"},
      {"dblclick btMsg\n", "t.fcs:1: cannot double-click btMsg: not an edit, mask edit or memo"},
      {"click edTest\n",
       "t.fcs:1: cannot click edTest: not a button, static text, label or spin-button half"},
      {"print mmTest 1 0\n", "t.fcs:1: a memo has only column 0"},
      {"print edTest 0 0\n", "t.fcs:1: COL ROW only go with a grid or a memo"},
      {"print edTest.caption\n", "t.fcs:1: edTest has no caption"},
      {"print tiOpros\n", "t.fcs:1: tiOpros shows no text"},
      {"click spAddrK.left\n", "t.fcs:1: unknown control spAddrK.left"},
  };
  for (const Case& c : cases) {
    err.clear();
    out.clear();
    EXPECT_EQ(run(c.script), 2) << c.script;
    ASSERT_EQ(err.size(), 1) << c.script;
    EXPECT_TRUE(err[0].endsWith(QString::fromUtf8(c.error))) << err[0].toStdString();
  }
  EXPECT_TRUE(edited.isEmpty());
}

TEST_F(ScriptRunnerTest, ErrorsQuoteAtMostTheStartOfAHugeWord) {
  const QString huge = QString(200000, QChar(0x0427)) + "TAIL";  // "ЧЧЧ...TAIL"
  const QString lines[] = {
      huge,                          // the command
      "click " + huge,               // the control
      "click " + huge + ".up",
      "click edTest." + huge,
      "set " + huge + ".color x",    // a property where none may be
      "cell sgTest " + huge + " 1 12",
      "cell sgTest 0 " + huge + " 12",
      "key " + huge,
      "wait " + huge,
      "screenshot " + dir.filePath("no-such-folder/") + huge,
      "\"" + huge,                   // unterminated quote
  };
  for (const QString& line : lines) {
    err.clear();
    EXPECT_EQ(run(line + "\n"), 2) << line.left(40).toStdString();
    ASSERT_EQ(err.size(), 1);
    EXPECT_FALSE(err[0].contains("TAIL"));
    EXPECT_LT(err[0].size(), dir.path().size() + 200) << err[0].left(200).toStdString();
  }
  EXPECT_EQ(quotedWord(huge).size(), kQuotedChars + 1);
  EXPECT_EQ(quotedWord(huge).right(1), QString(QChar(0x2026)));
  EXPECT_EQ(quotedWord("sgTest"), "sgTest");
  // A character beyond the 16-bit range is not cut in half.
  const QString wide = QString(kQuotedChars - 1, 'x') + QString::fromUcs4(U"\U0001F525") + "y";
  EXPECT_EQ(quotedWord(wide), QString(kQuotedChars - 1, 'x') + QChar(0x2026));
}

// The script is read a line at a time: a line past the limit stops it with
// its number (after the lines before it ran), and a device that never ends
// costs no more than one line of memory.
TEST_F(ScriptRunnerTest, LineTooLongIsAScriptErrorWithItsNumber) {
  const QString tooLong = "print " + QString(int(kScriptLineLimit), 'x');
  EXPECT_EQ(run("set edTest ran\n# comment\n" + tooLong + "\nset edTest after\n"), 2);
  ASSERT_EQ(err.size(), 1);
  EXPECT_EQ(err[0], dir.filePath("t.fcs") + ":3: line too long");
  EXPECT_EQ(edTest->text(), "ran");

  err.clear();
  ScriptRunner zero("/dev/zero");
  zero.setSinks([this](const QString& l) { out << l; }, [this](const QString& l) { err << l; });
  EXPECT_EQ(zero.run(*form), 2);
  ASSERT_EQ(err.size(), 1);
  EXPECT_EQ(err[0], "/dev/zero:1: line too long");
}

TEST_F(ScriptRunnerTest, LinesEndInLfCrLfOrABareCr) {
  EXPECT_EQ(run("set edTest one\r# a comment\rexpect edTest one\r\nset edTest two\nexpect edTest two"), 0)
      << err.join('\n').toStdString();
  EXPECT_EQ(edTest->text(), "two");
}

TEST_F(ScriptRunnerTest, CellEditsAsTheInPlaceEditorWould) {
  EXPECT_EQ(run("cell sgTest 2 1 5\ncell sgTest 0 2 \"\"\nexpect sgTest 2 1 \"5 \"\n"), 0)
      << err.join('\n').toStdString() << out.join('\n').toStdString();
  EXPECT_EQ(grid->cell(2, 1), "5 ");
  EXPECT_EQ(grid->cell(0, 2), "  ");
  EXPECT_EQ(edited, (QList<QPoint>{{2, 1}, {0, 2}}));
}

// The in-place editor takes a text through the grid's key filter and its
// length limit: a cell can never hold what the engineer could not type.
TEST_F(ScriptRunnerTest, CellTakesTheKeyFilterAndTheLengthLimitOfTheEditor) {
  auto* sgLen = new StringGrid(2, 2, 1, form.get());
  sgLen->setObjectName("sgLen");
  sgLen->setGeometry(700, 500, 60, 40);
  sgLen->setEditable(true);
  sgLen->setEditorMaxLength(2);
  sgLen->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  EXPECT_EQ(run("cell sgTest 1 1 az\ncell sgLen 0 1 1f2\ncell sgLen 1 1 \"x 7\"\n"), 0)
      << err.join('\n').toStdString();
  EXPECT_EQ(grid->cell(1, 1), "A ") << "z is no hex digit, a goes to upper case";
  EXPECT_EQ(sgLen->cell(0, 1), "1F") << "two characters at most";
  EXPECT_EQ(sgLen->cell(1, 1), "7");
}

TEST_F(ScriptRunnerTest, DoubleClicksReachEditsMemosAndGridCells) {
  EXPECT_EQ(run("dblclick sgTest 1 2\ndblclick edTest\ndblclick mmTest\ndblclick edHidden\n"), 0);
  EXPECT_EQ(dbl, (QList<QPoint>{{1, 2}}));
  EXPECT_EQ(edDbl, 1);  // the hidden edit got nothing
  EXPECT_EQ(mmDbl, 1);
  EXPECT_EQ(std8(err), std8({dir.filePath("t.fcs") + ":4: note: edHidden is hidden; nothing happens"}));
}

TEST_F(ScriptRunnerTest, MessageBoxesArePrintedAndTheHandlerGoesOn) {
  EXPECT_EQ(run("click btMsg\nprint lbIP\n"), 0);
  EXPECT_EQ(std8(out), std8({"message: Неверное число: x1", "lbIP: IP"}));
}

TEST_F(ScriptRunnerTest, FileAnswersTheNextDialogOnly) {
  EXPECT_EQ(run("file /x/keys.txt\n"
                "click btFile\n"
                "expect edTest /x/keys.txt\n"
                "click btFile\n"
                "expect edTest \"\"\n"
                "file /y.txt\n"
                "file \"\"\n"
                "set edTest z\n"
                "click btFile\n"
                "expect edTest \"\"\n"),
            0)
      << out.join('\n').toStdString();
}

TEST_F(ScriptRunnerTest, WaitLetsTimersTick) {
  EXPECT_EQ(run("click btTimer\nexpect edTest \"\"\nwait 700\nexpect edTest ticked\n"), 0)
      << out.join('\n').toStdString();
}

// The runner passes the whole event loop only now and then between lines; the
// next line must still find queued calls done, and a line that looks at the
// window what a due timer did.
TEST_F(ScriptRunnerTest, NextLineFindsQueuedCallsAndALookFindsDueTimers) {
  EXPECT_EQ(run("click btQueue\nclick btSeen\nexpect edTest seen\nclick btZero\nexpect edTest zero\n"), 0)
      << out.join('\n').toStdString() << err.join('\n').toStdString();
}

TEST_F(ScriptRunnerTest, TypeGoesThroughKeyFiltersAndTheGridEditor) {
  EXPECT_EQ(run("type edHex 1g2a\n"
                "expect edHex 12A\n"
                "dblclick sgTest 0 1\n"
                // The first key opens the in-place editor; Tab leaves it and commits.
                "type sgTest xa5\n"
                "key Tab\n"
                "expect sgTest 0 1 A5\n"),
            0)
      << out.join('\n').toStdString() << err.join('\n').toStdString();
  EXPECT_EQ(edited, (QList<QPoint>{{0, 1}}));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// A button clicked while a cell's editor is open sees what the engineer
// typed, as it does when the mouse clicks it: a write must not send the
// cell's text from before the typing.
TEST_F(ScriptRunnerTest, AClickedButtonSeesTheCellTypedBeforeIt) {
  QString seen;
  auto* b = new QPushButton("w", form.get());
  b->setObjectName("btGrab");
  QObject::connect(b, &QPushButton::clicked, [this, &seen] { seen = grid->cell(1, 2); });
  EXPECT_EQ(run("dblclick sgTest 1 2\ntype sgTest 5c\nclick btGrab\n"), 0) << err.join('\n').toStdString();
  EXPECT_EQ(seen, "5C");
}

}  // namespace
}  // namespace fc
