#include "key_list_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "key_file.h"
#include "key_list.h"
#include "link/hex.h"
#include "window/make.h"
#include "window/memo_save.h"

namespace fc {

const char* const kKeyFileFilter = "txt файлы (*.txt);;Все файлы (*.*)";

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Sets a flag for the length of a handler that lets the window breathe.
// The key list column, right of the event log.
constexpr int kX = 828;
constexpr int kRow1 = 240;
constexpr int kRow2 = 262;
constexpr int kRow3 = 284;
constexpr int kH = 18;

}  // namespace

KeyListPanel::KeyListPanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  // A log, as the event memo: a listing's lines come one by one with the
  // window messages after each, and a text edit repainted itself every time.
  m_mmTm = makeControl<LineLog>(f, "mmTm", kX, 48, 157, 188);
  m_mmTm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_mmTm->setLines({q("Список ключей"), q("N       Nkey      гр    спа")});
  m_mmTm->setMenuExtras([this](QMenu* menu) {
    menu->addAction(q(kSaveAsText), this, [this] { saveMemoAs(m_ctx.ui, m_ctx.form, m_mmTm->lines()); });
  });

  m_sbViewTm = makeSpeedButton(f, "sbViewTm", "Просм", "", kX + 89, kRow1, 38, kH);
  m_sbKolTm = makeSpeedButton(f, "sbKolTm", "KолTm", "", kX, kRow1, 41, kH);
  m_edKolTm = makeEdit(f, "edKolTm", "", kX + 43, kRow1, 44, kH);
  // Read-only, so a length limit would only matter for typing; Qt's would also
  // cut a count the handlers set (a blank flash reads as 3355436 keys).
  m_edKolTm->setReadOnly(true);
  m_sbClrTm = makeSpeedButton(f, "sbClrTm", "СтирTm", "", kX + 46, kRow2, 46, kH);

  m_sbWtm = makeSpeedButton(f, "sbWtm", "Зп Ntm", "", kX, kRow2, 44, kH);
  m_sbPravaTm = makeSpeedButton(f, "sbPravaTm", "Права", "", kX + 72, kRow3, 38, kH);
  m_edPrava = makeEdit(f, "edPrava", "", kX + 112, kRow3, 24, kH);
  m_edPrava->setToolTip(q("Разр,Nгр"));

  m_edNtm = makeEdit(f, "edNtm", "Nkey", kX, kRow3, 70, kH);
  m_edNtm->setToolTip(q("Ntm"));
  // The toggle sits in the group area, beside the commands that use it.
  m_sbAddNtm = makeSpeedButton(f, "sbAddNtm", "-", "доб Ntm", 192, 232, 18, kH);

  connect(m_sbViewTm, &QToolButton::clicked, this, [this] { sbViewTmClick(); });
  connect(m_sbKolTm, &QToolButton::clicked, this, [this] { sbKolTmClick(); });
  connect(m_sbWtm, &QToolButton::clicked, this, [this] { sbWtmClick(); });
  connect(m_sbClrTm, &QToolButton::clicked, this, [this] { sbClrTmClick(); });
  connect(m_sbPravaTm, &QToolButton::clicked, this, [this] { sbPravaTmClick(); });
  connect(m_sbAddNtm, &QToolButton::clicked, this, [this] { sbAddNtmClick(); });
}

void KeyListPanel::showCount(int32_t count) { m_edKolTm->setText(QString::number(count)); }

void KeyListPanel::sbViewTmClick() {
  // A second click while the list grows stops it.
  if (m_listing) {
    m_stopListing = true;
    return;
  }
  if (m_writing) return;
  const QScopedValueRollback busy(m_listing, true);
  m_stopListing = false;
  KeyListingHooks hooks;
  hooks.showCount = [this](int32_t n) { showCount(n); };
  hooks.clear = [this] { m_mmTm->clearLines(); };
  hooks.addLine = [this](const std::string& l) { m_mmTm->addLineUtf8(l); };
  // The lines of one chunk follow each other within microseconds, and a whole
  // pass of the event loop (the look at the window system, a system call)
  // costs more than a line: queued calls and repaints after every line; input
  // and due timers after a chunk's first line, which meets what came in while
  // the exchange held the thread, and after its last, before the next one does.
  hooks.pump = [](bool fullPass) {
    if (fullPass)
      processMessages(PollTicks::Run);
    else
      processPostedMessages(PollTicks::Run);
  };
  // Its lines come from one controller: a link or controller address changed
  // while the window breathed ends it.
  const LinkState::Peer peer = m_ctx.link.peer();
  hooks.stopRequested = [this, peer] { return m_stopListing || m_ctx.closing || m_ctx.link.movedFrom(peer); };
  (void)listKeys(m_ctx.tx, hooks);
}

void KeyListPanel::sbKolTmClick() {
  if (m_ctx.exchange(keyListEndRead())) showCount(keyCount(pointer24(m_ctx.state.replyBuffer.data())));
}

bool KeyListPanel::readKeyFile(const QString& path, KeyFileParser& parser) {
  QFile file;
  QString why;
  const auto fail = [&] {
    m_ctx.ui.message(m_ctx.form, q("Ошибка файла ") + QDir::toNativeSeparators(path) + ": " +
                                     (why.isEmpty() ? file.errorString() : why));
    return false;
  };
  // Only a regular file: a FIFO or a device would block the window for good,
  // at the open or at the first read.
#ifndef _WIN32
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : q("not a regular file");
    if (fd >= 0) ::close(fd);
    return fail();
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail();
  }
#else
  file.setFileName(path);
  if (!QFileInfo(path).isFile()) why = q("not a regular file");
  if (!why.isEmpty() || !file.open(QIODevice::ReadOnly)) return fail();
#endif
  char buf[65536];
  while (!parser.failed()) {
    const qint64 n = file.read(buf, sizeof buf);
    if (n < 0) return fail();
    if (n == 0) break;
    parser.feed(std::string_view(buf, size_t(n)));
  }
  return true;
}

void KeyListPanel::sbWtmClick() {
  if (m_writing || m_listing) return;
  const QScopedValueRollback busy(m_writing, true);
  const QString path = m_ctx.ui.openFileName(m_ctx.form, q(kKeyFileFilter));
  if (path.isEmpty()) return;
  KeyFileParser parser;
  if (!readKeyFile(path, parser)) return;
  auto parsed = parser.finish();
  if (auto* e = std::get_if<KeyFileError>(&parsed)) {
    m_ctx.link.setStatus(keyFileErrorText(*e));
    return;
  }
  KeyWriteHooks hooks;
  hooks.showCount = [this](int32_t n) { showCount(n); };
  hooks.pump = [] { processMessages(PollTicks::Run); };
  // The rest of the file, its end pointer and the emptied event table must not
  // go to a link opened meanwhile, nor to another controller on the bus when
  // the address was changed (arrows, typing, a search run in between).
  const LinkState::Peer peer = m_ctx.link.peer();
  hooks.stopRequested = [this, peer] { return m_ctx.link.movedFrom(peer); };
  const KeyWriteResult done = writeKeyList(m_ctx.tx, std::get<KeyFile>(parsed), hooks);
  if (done.partial) m_ctx.ui.message(m_ctx.form, q(kKeyWriteIncompleteText));
}

void KeyListPanel::sbClrTmClick() {
  if (m_writing || m_listing) return;
  (void)eraseKeyList(m_ctx.tx);
}

void KeyListPanel::sbPravaTmClick() {
  if (m_ctx.exchange(keyRightsRead(m_edNtm->text().toStdString())))
    m_edPrava->setText(QString::fromStdString(ByteToHex(m_ctx.state.replyBuffer[0])));
}

void KeyListPanel::sbAddNtmClick() {
  m_sbAddNtm->setText(m_sbAddNtm->text() == "-" ? QStringLiteral("+") : QStringLiteral("-"));
}

Checked<std::string> KeyListPanel::keySuffix() const {
  return keySuffixOf(m_sbAddNtm->text() == "+", m_edNtm->text().toStdString());
}

}  // namespace fc
