#include "timer_table_panel.h"

#include "timer_table.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr int kLabelX = 8;
constexpr int kGridX = 36;
constexpr int kGridY = 484;
constexpr int kCell = 17;
constexpr int kRowHeight = 16;
constexpr int kButtonsX = 584;

struct RowLabel {
  const char* name;
  const char* caption;
  const char* hint;
};
constexpr RowLabel kLabels[kTimerRows] = {
    {"stYeaMonTimer", "YM", "YM/-вс.сб..пн"},
    {"stDataTimer", "D", "01.31-D, 00-YM=msk"},
    {"StaticText4", "H", "Час"},
    {"stMinTimer", "m", "мин"},
};

}  // namespace

TimerTablePanel::TimerTablePanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  m_sgTimeT = new StringGrid(kTimerCapacity, kTimerRows, 0, f);
  m_sgTimeT->setObjectName("sgTimeT");
  m_sgTimeT->setDefaultColWidth(kCell);
  m_sgTimeT->setDefaultRowHeight(kRowHeight);
  m_sgTimeT->setEditable(true);
  m_sgTimeT->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  const int frame = m_sgTimeT->frameWidth();
  m_sgTimeT->setGeometry(kGridX, kGridY, kTimerCapacity * kCell + 2 * frame,
                         kTimerRows * kRowHeight + 2 * frame);

  int y = kGridY + frame;
  for (const RowLabel& l : kLabels) {
    auto* t = makeControl<StaticText>(f, l.name, kLabelX, y, 26, kRowHeight);
    t->setText(QString::fromUtf8(l.caption));
    t->setToolTip(QString::fromUtf8(l.hint));
    y += kRowHeight;
  }

  m_sbKolTT = makeSpeedButton(f, "sbKolTT", "Kол", "", kButtonsX, kGridY, 28);
  m_edKolTT = makeEdit(f, "edKolTT", "", kButtonsX + 29, kGridY, 28);
  m_edKolTT->setMaxLength(5);
  m_btWkolTT = makeButton(f, "btWkolTT", "w", "", kButtonsX + 58, kGridY, 18);
  auto* caption = makeControl<StaticText>(f, "stTimer2", kButtonsX, kGridY + 26, 40, kRowHeight);
  caption->setText(QString::fromUtf8("таймер"));
  m_btWrTimeT = makeButton(f, "btWrTimeT", "w", "", kButtonsX + 58, kGridY + 24, 18);

  connect(m_sbKolTT, &QToolButton::clicked, this, [this] { sbKolTTClick(); });
  connect(m_btWkolTT, &QPushButton::clicked, this, [this] { btWkolTTClick(); });
  connect(m_btWrTimeT, &QPushButton::clicked, this, [this] { btWrTimeTClick(); });
}

void TimerTablePanel::sbKolTTClick() {
  const StoredTable& t = timerTable();
  const StoredTableRead read = readStoredTable(m_ctx.tx, m_ctx.state, t);
  if (!read.count) return;
  m_edKolTT->setText(QString::number(*read.count));
  for (int c = shownRecords(t, *read.count); c < t.capacity; ++c)
    for (int r = 0; r < kTimerRows; ++r) m_sgTimeT->setCell(c, r, QString());
  for (size_t c = 0; c < read.records.size(); ++c) {
    const auto& b = read.records[c];
    const TimerCells cells = unpackTimer({b[0], b[1], b[2]});
    for (int r = 0; r < kTimerRows; ++r)
      m_sgTimeT->setCell(int(c), r, QString::fromStdString(cells[size_t(r)]));
  }
}

void TimerTablePanel::btWkolTTClick() {
  const auto n = readDecimal(m_edKolTT->text(), m_ctx.ui, m_ctx.form);
  if (!n) return;
  writeStoredCount(m_ctx.tx, m_ctx.state, timerTable(), *n);
}

void TimerTablePanel::btWrTimeTClick() {
  const StoredTable& t = timerTable();
  const auto n = readStoredCount(m_ctx.tx, m_ctx.state, t);
  if (!n) return;
  // Every timer the write would send is checked before anything goes out.
  std::vector<TimerCells> columns(size_t(shownRecords(t, *n)));
  for (size_t c = 0; c < columns.size(); ++c)
    for (int r = 0; r < kTimerRows; ++r) columns[c][size_t(r)] = m_sgTimeT->cell(int(c), r).toStdString();
  const auto records = packTimers(columns);
  if (!records) {
    m_ctx.link.setStatus(records.refusal());
    return;
  }
  writeStoredRecords(m_ctx.tx, m_ctx.state, t, *records);
}

}  // namespace fc
