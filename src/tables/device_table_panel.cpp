#include "device_table_panel.h"

#include <QPushButton>

#include "device_table.h"
#include "table_grid_view.h"
#include "link/line_status.h"
#include "link/memory_map.h"
#include "window/colour_rules.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr int kLabelX = kTableLabelX;
constexpr int kLabelW = kTableLabelW;
constexpr int kGridX = kTableGridX;
constexpr int kCellW = 17;
constexpr int kRowH = kTableRowH;
constexpr int kWriteX = kTableWriteX;
constexpr int kAD0Y = 305;
constexpr int kAD20Y = kAD0Y + 4 * kRowH + 2;
constexpr int kCountY = 200;

// Where the table's rows (type, state, group) stand in each grid: sgAD0 has
// the position numbers above them, and the state row on top in both.
const std::vector<int> kAD0Rows{2, 1, 3};
const std::vector<int> kAD20Rows{1, 0, 2};

// The memory map note: table, EEPROM address, RAM address; blanks as laid out.
constexpr const char* kMemoryMap =
    "StsAd  -ee- 100\n"
    "StsGr   010 140\n"
    "TipAd  030 160\n"
    "NgrAd  070 1a0\n"
    "TipGr   0b0 1e0\n"
    "TdeGr  0d0 460\n"
    "React  100 280\n"
    "TimeT  280 400\n"
    "Tмрш  2e0  ram";

StaticText* makeLabel(QWidget* f, const char* name, const char* text, int x, int y, int w = kLabelW,
                      int h = kRowH) {
  auto* t = makeControl<StaticText>(f, name, x, y, w, h);
  t->setText(QString::fromUtf8(text));
  return t;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

StringGrid* makeTableGrid(QWidget* form, const char* name, int x, int y, int rows, int fixedRows,
                          StringGrid::CellColour colour) {
  auto* g = makeControl<StringGrid>(form, name, x, y, kBankSize * kCellW + 2, rows * kRowH + 2,
                                    kBankSize, rows, fixedRows);
  g->setDefaultColWidth(kCellW);
  g->setDefaultRowHeight(kRowH);
  g->setEditable(true);
  g->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });
  g->setCellColour(std::move(colour));
  g->setNarrowText();
  return g;
}

DeviceTablePanel::DeviceTablePanel(PanelContext& ctx, std::array<QLineEdit*, 4> lineStatus,
                                   std::function<DisplayMode()> displayMode)
    : QObject(ctx.form), m_ctx(ctx), m_lineStatus(lineStatus), m_displayMode(std::move(displayMode)) {
  QWidget* f = ctx.form;
  const ConsoleState& st = ctx.state;
  // Silver marks a relay that is on, from the last state read.
  m_sgAD0 = makeTableGrid(f, "sgAD0", kGridX, kAD0Y, 4, 1, [&st](int c, int r) {
    return r == 1 ? deviceRelayColour(st.deviceTypes[size_t(c)], st.deviceStates[size_t(c)])
                  : std::nullopt;
  });
  m_sgAD20 = makeTableGrid(f, "sgAD20", kGridX, kAD20Y, 3, 0, [&st](int c, int r) {
    const size_t k = size_t(kBankSize + c);
    return r == 0 ? deviceRelayColour(st.deviceTypes[k], st.deviceStates[k]) : std::nullopt;
  });
  for (int c = 0; c < kBankSize; ++c) m_sgAD0->setCell(c, 0, QString::number(c));

  auto* sbSostAD = makeSpeedButton(f, "sbSostAD", "Сост АД0", "0-нет трев,1-Ош,2-Кш,3-Сраб,10-НОd,20-НОs,40-Реле",
                                   kLabelX, kAD0Y + 1 + kRowH, kLabelW, kRowH);
  makeLabel(f, "stTipAd0", "Тип АД", kLabelX, kAD0Y + 1 + 2 * kRowH);
  makeLabel(f, "stNgr00", "Nгр.", kLabelX, kAD0Y + 1 + 3 * kRowH);
  m_stSad20 = makeLabel(f, "stSad20", "СостAД100", kLabelX, kAD20Y + 1);  // a Latin A until a read
  makeLabel(f, "stTipAd2", "Тип АД", kLabelX, kAD20Y + 1 + kRowH);
  makeLabel(f, "stNgr20", "Nгр.", kLabelX, kAD20Y + 1 + 2 * kRowH);
  m_btWstsAD0 = makeButton(f, "btWstsAD0", "w", "", kWriteX, kAD0Y + 1 + kRowH, 18, 18);
  m_btWstsAD20 = makeButton(f, "btWstsAD20", "w", "", kWriteX, kAD20Y + 1, 18, 18);
  setWriteEnabled(false);

  auto* sbKolAD = makeSpeedButton(f, "sbKolAD", "Кол.АД", "", 8, kCountY, 42, 19);
  m_edKolAD = makeEdit(f, "edKolAD", "", 50, kCountY, 32, 19);
  m_edKolAD->setMaxLength(5);
  auto* btWkolAD = makeButton(f, "btWkolAD", "w", "", 82, kCountY, 18, 19);

  auto* note = makeLabel(f, "stHlpMem", "", 904, 559, 81, 119);
  note->setText(QString::fromUtf8(kMemoryMap));
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  connect(sbSostAD, &QToolButton::clicked, this, [this] { sbSostADClick(); });
  connect(m_btWstsAD0, &QPushButton::clicked, this, [this] { btWstsAD0Click(); });
  connect(m_btWstsAD20, &QPushButton::clicked, this, [this] { btWstsAD20Click(); });
  connect(sbKolAD, &QToolButton::clicked, this, [this] { sbKolADClick(); });
  connect(btWkolAD, &QPushButton::clicked, this, [this] { btWkolADClick(); });
}

std::vector<RowGridPlace> DeviceTablePanel::places() const {
  return {{m_sgAD0, 0, kAD0Rows}, {m_sgAD20, kBankSize, kAD20Rows}};
}

void DeviceTablePanel::setWriteEnabled(bool on) {
  m_btWstsAD0->setEnabled(on);
  m_btWstsAD20->setEnabled(on);
}

void DeviceTablePanel::sbSostADClick() {
  ++m_readsStarted;
  m_stSad20->setText(QString::fromUtf8("СостАД100"));  // all Cyrillic: states again
  const DisplayMode mode = m_displayMode();
  ConsoleState& st = m_ctx.state;
  const RowTable table = deviceTable();
  const auto grids = places();
  bool rowsShown = false;
  const Result read = readRows(m_ctx.tx, table, [&](int row, const RowBytes& rows) {
    rowsShown = true;
    const auto& bytes = rows[size_t(row)];
    // The relay colours come from these copies.
    if (row == DeviceTypeRow) std::copy(bytes.begin(), bytes.end(), st.deviceTypes.begin());
    if (row == DeviceStateRow) std::copy(bytes.begin(), bytes.end(), st.deviceStates.begin());
    showRow(grids, table, mode, row, rows);
    if (row == DeviceStateRow) {
      m_sgAD0->viewport()->update();
      m_sgAD20->viewport()->update();
    }
    // A bank write sends the type and group rows whole, so both must come
    // from one read: the writes wait for the group numbers.
    if (row == DeviceGroupRow && mode == DisplayMode::Hex) setWriteEnabled(true);
  });
  if (!read) {
    // This read's types (and states) over an older read's group numbers:
    // nothing of that may be written back.
    if (rowsShown) setWriteEnabled(false);
    return;
  }

  if (!m_ctx.exchange(lineStatusRead())) return;
  const uint8_t* reply = st.replyBuffer.data();
  for (size_t i = 0; i < m_lineStatus.size(); ++i)
    if (m_lineStatus[i]) m_lineStatus[i]->setText(q(lineStatusText(reply[i])));
}

void DeviceTablePanel::writeBank(int bank) {
  const RowTable table = deviceTable();
  const TableBlock& types = table.rows[DeviceTypeRow];
  if (!writeAllowed(types, m_displayMode())) return;
  const RowGridPlace place = places()[size_t(bank)];
  const auto rows = rowBytes({rowCells(place, DeviceTypeRow), rowCells(place, DeviceGroupRow)});
  if (m_ctx.refused(rows)) return;
  // The group numbers only after the types have landed.
  if (!writeBlock(m_ctx.tx, types, place.firstEntry, (*rows)[0], OnFailure::Stop)) return;
  (void)writeBlock(m_ctx.tx, table.rows[DeviceGroupRow], place.firstEntry, (*rows)[1], OnFailure::Stop);
}

void DeviceTablePanel::sbKolADClick() { (void)readCount(m_ctx, map::eeDeviceCount, m_edKolAD); }
void DeviceTablePanel::btWkolADClick() { writeCount(m_ctx, map::eeDeviceCount, m_edKolAD); }

void DeviceTablePanel::displayModeChanged(DisplayMode mode) {
  if (mode == DisplayMode::Text) setWriteEnabled(false);
}

void DeviceTablePanel::searchStarted() {
  m_stSad20->setText(QString::fromUtf8("ПаспAD100"));  // Cyrillic Пасп, Latin AD
  setWriteEnabled(false);
  for (int c = 0; c < kBankSize; ++c) {
    m_sgAD0->setCell(c, 1, QString());
    m_sgAD20->setCell(c, 0, QString());
  }
}

void DeviceTablePanel::showSearchCell(int position, const QString& text) {
  if (position < kBankSize) m_sgAD0->setCell(position, 1, text);
  else m_sgAD20->setCell(position - kBankSize, 0, text);
}

}  // namespace fc
