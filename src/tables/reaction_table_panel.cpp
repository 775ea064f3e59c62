#include "reaction_table_panel.h"

#include <QStyle>

#include "reaction_table.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr int kLabelX = 8;
constexpr int kGridX = 36;
constexpr int kRow1Y = 600;  // where "Соб" stands
constexpr int kCell = 17;
constexpr int kRowHeight = 16;
constexpr int kShownColumns = 32;  // the rest scrolls sideways
constexpr int kButtonsX = 584;

struct RowLabel {
  const char* name;
  const char* caption;
  const char* hint;
};
// Rows 2 to 4; row 1's label is "Соб".
constexpr RowLabel kLabels[] = {
    {"stIstReac", "Ист", "7бит-вкл Исп, 0.3f-Ист(7f-любой)"},
    {"stIspReac", "Исп", "0.3f-AD,40.5f-Gr,60.63-R,80.9f-аПТ/р"},
    {"stTonReac", "Твкл", "1..f0-сек, f1..fe-.1с, ff-пост"},
};

}  // namespace

ReactionTablePanel::ReactionTablePanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  m_sgRe = new StringGrid(kReactionCapacity, 5, 1, f);
  m_sgRe->setObjectName("sgRe");
  m_sgRe->setDefaultColWidth(kCell);
  m_sgRe->setDefaultRowHeight(kRowHeight);
  m_sgRe->setEditable(true);
  m_sgRe->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  m_sgRe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int frame = m_sgRe->frameWidth();
  const int bar = m_sgRe->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_sgRe);
  m_sgRe->setGeometry(kGridX, kRow1Y - kRowHeight - frame, kShownColumns * kCell + 2 * frame,
                      5 * kRowHeight + 2 * frame + bar);
  for (int c = 0; c < kReactionCapacity; ++c) m_sgRe->setCell(c, 0, QString::number(c + 1));

  int y = kRow1Y + kRowHeight;
  for (const RowLabel& l : kLabels) {
    auto* t = makeControl<StaticText>(f, l.name, kLabelX, y, 26, kRowHeight);
    t->setText(QString::fromUtf8(l.caption));
    t->setToolTip(QString::fromUtf8(l.hint));
    y += kRowHeight;
  }

  m_sbKolRe = makeSpeedButton(f, "sbKolRe", "Kол", "", kButtonsX, kRow1Y - kRowHeight, 28);
  m_edKolRE = makeEdit(f, "edKolRE", "", kButtonsX + 29, kRow1Y - kRowHeight, 28);
  m_edKolRE->setMaxLength(5);
  m_btWkolRe = makeButton(f, "btWkolRe", "w", "", kButtonsX + 58, kRow1Y - kRowHeight, 18);
  auto* caption = makeControl<StaticText>(f, "stKolRea2", kButtonsX, kRow1Y + 10, 40, kRowHeight);
  caption->setText(QString::fromUtf8("реакц"));
  m_btWreak = makeButton(f, "btWreak", "w", "Зп Реакций", kButtonsX + 58, kRow1Y + 8, 18);

  connect(m_sbKolRe, &QToolButton::clicked, this, [this] { sbKolReClick(); });
  connect(m_btWkolRe, &QPushButton::clicked, this, [this] { btWkolReClick(); });
  connect(m_btWreak, &QPushButton::clicked, this, [this] { btWreakClick(); });
}

void ReactionTablePanel::sbKolReClick() {
  const StoredTable& t = reactionTable();
  const StoredTableRead read = readStoredTable(m_ctx.tx, m_ctx.state, t);
  if (!read.count) return;
  // The count as stored, even above the table, so that a blank EEPROM shows.
  m_edKolRE->setText(QString::number(*read.count));
  for (int c = shownRecords(t, *read.count); c < t.capacity; ++c)
    for (int r = 1; r <= kReactionRecordSize; ++r) m_sgRe->setCell(c, r, QString());
  for (size_t c = 0; c < read.records.size(); ++c) {
    const auto& b = read.records[c];
    const ReactionCells cells = reactionCells({b[0], b[1], b[2], b[3]});
    for (int r = 0; r < kReactionRecordSize; ++r)
      m_sgRe->setCell(int(c), r + 1, QString::fromStdString(cells[size_t(r)]));
  }
}

void ReactionTablePanel::btWkolReClick() {
  const auto n = readDecimal(m_edKolRE->text(), m_ctx.ui, m_ctx.form);
  if (!n) return;
  writeStoredCount(m_ctx.tx, m_ctx.state, reactionTable(), *n);
}

void ReactionTablePanel::btWreakClick() {
  const StoredTable& t = reactionTable();
  // The stored count decides how much is written, not the edit.
  const auto n = readStoredCount(m_ctx.tx, m_ctx.state, t);
  if (!n) return;
  std::vector<std::vector<uint8_t>> records;
  for (int c = 0; c < shownRecords(t, *n); ++c) {
    ReactionCells cells;
    for (int r = 0; r < kReactionRecordSize; ++r) cells[size_t(r)] = m_sgRe->cell(c, r + 1).toStdString();
    const ReactionRecord rec = reactionRecord(cells);
    records.emplace_back(rec.begin(), rec.end());
  }
  writeStoredRecords(m_ctx.tx, m_ctx.state, t, records);
}

}  // namespace fc
