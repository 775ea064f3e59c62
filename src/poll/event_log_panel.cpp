#include "event_log_panel.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QFont>

#include "event_csv.h"
#include "link/hex.h"
#include "window/fonts.h"
#include "window/make.h"
#include "window/memo_save.h"

namespace fc {

namespace {

constexpr int kMemoX = 440, kMemoY = 48, kMemoW = 377, kMemoH = 209;
constexpr int kRowX = 440, kRow1Y = 260, kRow2Y = 283;
constexpr qint64 kPumpMs = 10;
// A count of up to 2^21 records and the wrap mark: a line edit cuts longer
// texts short, even ones it is given.
constexpr int kCountTextMax = 8;
constexpr int kCountW = 58;

QFont eventMemoFont() {
  // Where Courier New is missing, its metric twin or another fixed-pitch face.
  QFont f;
  setFirstInstalledFamily(f, {"Courier New", "Liberation Mono", "DejaVu Sans Mono"});
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPixelSize(11);
  return f;
}

}  // namespace

EventLogPanel::EventLogPanel(PanelContext& ctx, PollControl& poll)
    : QObject(ctx.form), m_ctx(ctx), m_poll(poll) {
  QWidget* f = ctx.form;
  m_mmSob = makeControl<LineLog>(f, "mmSob", kMemoX, kMemoY, kMemoW, kMemoH);
  m_mmSob->setFont(eventMemoFont());
  m_mmSob->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_mmSob->setLines({QString::fromUtf8("События")});

  m_sbKsob = makeSpeedButton(f, "sbKsob", "Kол Соб", "", kRowX, kRow1Y, 52);
  m_edKsob = makeEdit(f, "edKsob", "", kRowX + 54, kRow1Y, kCountW);
  m_edKsob->setReadOnly(true);
  m_edKsob->setMaxLength(kCountTextMax);
  m_sbClrSob = makeSpeedButton(f, "sbClrSob", "Стир соб", "", kRowX + 58 + kCountW, kRow1Y, 58);
  m_sbBegSob = makeSpeedButton(f, "sbBegSob", "НачСоб", "", kRowX, kRow2Y, 52);
  m_meBegSob = makeMaskEdit(f, "meBegSob", "!AAAAAA;1;_", "000020", true, kRowX + 54, kRow2Y, 52);
  m_meBegSob->setToolTip(QString::fromUtf8("2-й клик - запись"));

  // The pointer note (Label3) stands beside the clock row of the memory windows.

  m_mmSob->setMenuExtras([this](QMenu* menu) {
    menu->addAction(QString::fromUtf8(kSaveAsText), this, [this] { saveAs(); });
  });

  connect(m_sbKsob, &QToolButton::clicked, this, [this] { sbKsobClick(); });
  connect(m_sbClrSob, &QToolButton::clicked, this, [this] { sbClrSobClick(); });
  connect(m_sbBegSob, &QToolButton::clicked, this, [this] { sbBegSobClick(); });
  connect(m_meBegSob, &MaskEdit::doubleClicked, this, [this] { meBegSobDblClick(); });
}

EventReadResult EventLogPanel::EventRead() {
  // Run between the chunks of a key-file write: the table is being moved
  // behind the new keys and may hold key bytes; it is read after the write.
  if (m_ctx.state.eventTableMoving) {
    EventReadResult none;
    none.outcome = EventReadOutcome::Stopped;
    return none;
  }
  EventReadHooks hooks;
  // The PC's year and time, asked once per read, go with every record into the CSV.
  int yearTens = 0;
  QString pcTime;
  std::vector<bool> shownBefore;  // per record of the chunk being shown
  const unsigned clears = m_memoClears;
  const size_t shownAtStart = m_shown.size();
  hooks.showRecord = [&, this](const EventRecord& r, uint32_t address) {
    shownBefore.push_back(!m_shownUnmarked.empty() && m_shownUnmarked.count({address, r}) != 0);
    if (!shownBefore.back()) m_shown.push_back({r, address, yearTens, pcTime});
  };
  std::vector<std::string> fresh;
  hooks.showLines = [&, this](const std::vector<std::string>& chunk) {
    const std::vector<std::string>* lines = &chunk;
    if (std::find(shownBefore.begin(), shownBefore.end(), true) != shownBefore.end()) {
      fresh.clear();
      for (size_t i = 0; i < chunk.size(); ++i)
        if (i >= shownBefore.size() || !shownBefore[i]) fresh.push_back(chunk[i]);
      lines = &fresh;
    }
    shownBefore.clear();
    if (lines->empty()) return;
    m_mmSob->addLines(*lines);
    if (receivers(SIGNAL(eventsShown(QStringList))) == 0) return;
    QStringList shown;
    shown.reserve(qsizetype(lines->size()));
    for (const std::string& l : *lines) shown << QString::fromStdString(l);
    emit eventsShown(shown);
  };
  // Over a fast link a chunk takes less time than looking for window
  // messages; look at most every few milliseconds (on a serial line that is
  // after every chunk).
  QElapsedTimer sincePump;
  sincePump.start();
  hooks.pump = [&sincePump] {
    if (sincePump.elapsed() < kPumpMs) return;
    processMessages();
    sincePump.start();
  };
  hooks.pollTimer = [this](bool on) { m_poll.setTimerEnabled(on); };
  hooks.yearTens = [this, &yearTens, &pcTime] {
    const QDateTime now = m_ctx.now();
    pcTime = now.toString("yyyy-MM-dd HH:mm:ss");
    yearTens = yearTensOf(now.date().year());
    return yearTens;
  };
  // Ended unmarked, too, when a handler run between two chunks moved the
  // controller address (the mark would go to another controller) or emptied
  // the event table (the mark would set Beg back to the End read before).
  const LinkState::Peer peer = m_ctx.link.peer();
  const unsigned resets = m_ctx.state.eventTableResets;
  hooks.stopRequested = [this, peer, resets] {
    return m_ctx.closing || m_ctx.link.movedFrom(peer) || m_ctx.state.eventTableResets != resets;
  };
  const EventReadResult r = eventRead(m_ctx.tx, hooks);
  if (r.outcome == EventReadOutcome::Done) m_edKsob->setText("0");
  // Marked read, or nothing unread: no record shown comes again.
  // (A memo emptied meanwhile no longer shows them.)
  if ((r.outcome == EventReadOutcome::Done && r.marked) || r.outcome == EventReadOutcome::NothingNew)
    m_shownUnmarked.clear();
  else if (m_memoClears == clears)  // the records this read added are still behind the memo
    for (size_t i = shownAtStart; i < m_shown.size(); ++i) m_shownUnmarked.emplace(m_shown[i].address, m_shown[i].record);
  return r;
}

void EventLogPanel::clearEvents() {
  m_mmSob->clearLines();
  m_shown.clear();
  // An emptied memo shows the records offered again.
  m_shownUnmarked.clear();
  ++m_memoClears;
}

QByteArray EventLogPanel::eventsCsv() const {
  // The mark lets a spreadsheet read the names as UTF-8.
  std::string out = "\xEF\xBB\xBF" + eventCsvHeader() + "\r\n";
  for (const ShownEvent& e : m_shown)
    out += eventCsvRow(e.record, e.address, e.yearTens, e.pcTime.toStdString()) + "\r\n";
  return QByteArray::fromStdString(out);
}

bool EventLogPanel::saveAs() {
  return saveMemoAs(m_ctx.ui, m_ctx.form, m_mmSob->lines(), [this] { return eventsCsv(); });
}

void EventLogPanel::sbKsobClick() {
  const std::string text = eventCountText(m_ctx.tx);
  if (!text.empty()) m_edKsob->setText(QString::fromStdString(text));
}

void EventLogPanel::sbClrSobClick() {
  if (!m_ctx.exchange(tablRead())) return;
  uint8_t tabl[3];
  std::copy_n(m_ctx.state.replyBuffer.begin(), 3, tabl);
  // Empties the table as a key list erase does: an event read waiting between
  // its chunks must not mark its older End read (a lost reply may still have
  // been a write that landed).
  ++m_ctx.state.eventTableResets;
  if (!m_ctx.exchange(eraseWrite(tabl))) return;
  m_edKsob->setText("0");
}

void EventLogPanel::sbBegSobClick() {
  if (!m_ctx.exchange(tableStartRead())) return;
  const auto& b = m_ctx.state.replyBuffer;
  m_meBegSob->setMaskText(QString::fromStdString(ByteToHex(b[2]) + ByteToHex(b[1]) + ByteToHex(b[0])));
}

void EventLogPanel::meBegSobDblClick() {
  // A blank place would read as a far-off address and move the table start there.
  const auto request = tableStartWrite(m_meBegSob->maskText().toStdString());
  if (m_ctx.refused(request)) return;
  (void)m_ctx.exchange(*request);
}

}  // namespace fc
