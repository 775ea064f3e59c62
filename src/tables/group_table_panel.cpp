#include "group_table_panel.h"

#include <QPushButton>

#include "device_table.h"
#include "device_table_panel.h"
#include "group_table.h"
#include "table_grid_view.h"
#include "link/memory_map.h"
#include "window/colour_rules.h"
#include "window/decimal.h"
#include "window/make.h"

namespace fc {

namespace {

// Under the two device grids, in their columns.
constexpr int kLabelX = kTableLabelX;
constexpr int kLabelW = kTableLabelW;
constexpr int kGridX = kTableGridX;
constexpr int kGridY = 421;  // right under sgAD20: the area ends at y 470
constexpr int kRowH = kTableRowH;
constexpr int kWriteX = kTableWriteX;
constexpr int kCountY = 222;
constexpr int kNumberX = 104;

// Where the table's rows (type, state, delay) stand in the grid.
const std::vector<int> kGridRows{1, 0, 2};

}  // namespace

GroupTablePanel::GroupTablePanel(PanelContext& ctx, std::function<DisplayMode()> displayMode,
                                 std::function<Checked<std::string>()> keySuffix)
    : QObject(ctx.form), m_ctx(ctx), m_displayMode(std::move(displayMode)), m_keySuffix(std::move(keySuffix)) {
  QWidget* f = ctx.form;
  const ConsoleState& st = ctx.state;
  m_sgGr = makeTableGrid(f, "sgGr", kGridX, kGridY, 3, 0, [&st](int c, int r) {
    return groupCellColour(st.groupStates[size_t(c)], st.groupTypes[size_t(c)], r);
  });
  auto* sbSostGr = makeSpeedButton(
      f, "sbSostGr", "Сост.Гр.",
      "1-Трев,2-Пож,3-Вним,4-Пуск,5-Потл,6-ГотПП,7-ППо,8-ППр,9-ПуНеПр,10-Ппрош,10-НеиспБа,20-НеиспБ2,40-Апт,80-ГрВкл",
      kLabelX, kGridY + 1, kLabelW, kRowH);
  auto* types = makeControl<StaticText>(f, "StaticText3", kLabelX, kGridY + 1 + kRowH, kLabelW, kRowH);
  types->setText(QString::fromUtf8("Тип Гр"));
  types->setToolTip(QString::fromUtf8("1-Скр,2-Охр,3-ОхП,4-Пож, 5-Авто,6-ПТгаз,7-ПТпор,8-ПТвода,9-СкдШк"));
  auto* delays = makeControl<StaticText>(f, "stTwaitGrp", kLabelX, kGridY + 1 + 2 * kRowH, kLabelW, kRowH);
  delays->setText(QString::fromUtf8("Тзад."));
  m_btWstsGr = makeButton(f, "btWstsGr", "w", "", kWriteX, kGridY + 1, 18, 18);
  m_btWstsGr->setEnabled(false);

  auto* sbKolGr = makeSpeedButton(f, "sbKolGr", "Кол.Гр.", "", 8, kCountY, 42, 19);
  m_edKolGr = makeEdit(f, "edKolGr", "", 50, kCountY, 32, 19);
  m_edKolGr->setMaxLength(5);
  auto* btWkolGr = makeButton(f, "btWkolGr", "w", "", 82, kCountY, 18, 19);

  auto* pnNgrp = makeControl<QLabel>(f, "pnNgrp", kNumberX, kCountY, 26, 19);
  pnNgrp->setText(QString::fromUtf8("Грп."));
  pnNgrp->setAlignment(Qt::AlignCenter);
  pnNgrp->setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_edNgr = makeEdit(f, "edNgr", "1", kNumberX + 26, kCountY, 22, 19);
  m_edNgr->setReadOnly(true);
  auto* snNgrp = makeControl<SpinButton>(f, "snNgrp", kNumberX + 48, kCountY, 13, 19);
  auto* sbSetGr = makeSpeedButton(f, "sbSetGr", "Пост", "Вкл Группы", kNumberX, kCountY + 22, 30, 19);
  auto* sbClrGr = makeSpeedButton(f, "sbClrGr", "Снят", "Выкл Группы", kNumberX + 30, kCountY + 22, 30, 19);

  connect(sbSostGr, &QToolButton::clicked, this, [this] { sbSostGrClick(); });
  connect(m_btWstsGr, &QPushButton::clicked, this, [this] { btWstsGrClick(); });
  connect(sbKolGr, &QToolButton::clicked, this, [this] { sbKolGrClick(); });
  connect(btWkolGr, &QPushButton::clicked, this, [this] { btWkolGrClick(); });
  connect(snNgrp, &SpinButton::upClicked, this, [this] { snNgrpUpClick(); });
  connect(snNgrp, &SpinButton::downClicked, this, [this] { snNgrpDownClick(); });
  connect(sbSetGr, &QToolButton::clicked, this, [this] { sbSetGrClick(); });
  connect(sbClrGr, &QToolButton::clicked, this, [this] { sbClrGrClick(); });
}

void GroupTablePanel::sbSostGrClick() {
  const DisplayMode mode = m_displayMode();
  ConsoleState& st = m_ctx.state;
  const RowTable table = groupTable();
  const std::vector<RowGridPlace> grid{{m_sgGr, 0, kGridRows}};
  bool rowsShown = false;
  const Result read = readRows(m_ctx.tx, table, [&](int row, const RowBytes& rows) {
    rowsShown = true;
    const auto& bytes = rows[size_t(row)];
    // The cell colours come from these copies.
    if (row == GroupTypeRow) std::copy(bytes.begin(), bytes.end(), st.groupTypes.begin());
    if (row == GroupStateRow) std::copy(bytes.begin(), bytes.end(), st.groupStates.begin());
    showRow(grid, table, mode, row, rows);
    if (row == GroupStateRow) m_sgGr->viewport()->update();
    // The write sends the three rows whole, so all must come from one read:
    // it waits for the delays.
    if (row == GroupDelayRow && mode == DisplayMode::Hex) m_btWstsGr->setEnabled(true);
  });
  // This read's types and states over an older read's delays: nothing of
  // that may be written back.
  if (!read && rowsShown) m_btWstsGr->setEnabled(false);
}

void GroupTablePanel::btWstsGrClick() {
  const RowTable table = groupTable();
  if (!writeAllowed(table.rows[GroupTypeRow], m_displayMode())) return;
  const RowGridPlace place{m_sgGr, 0, kGridRows};
  // The stored states first, then the types and the delays.
  constexpr GroupRow kOrder[3] = {GroupStateRow, GroupTypeRow, GroupDelayRow};
  const auto rows = rowBytes({rowCells(place, kOrder[0]), rowCells(place, kOrder[1]), rowCells(place, kOrder[2])});
  if (m_ctx.refused(rows)) return;
  const TableBlock blocks[3] = {table.rows[kOrder[0]], table.rows[kOrder[1]], table.rows[kOrder[2]]};
  // Each block is sent whatever became of the one before. A later success
  // must not cover a row that was not written: the first failure stays in view.
  Result failed = ResultCode::Ok;
  for (int r = 0; r < 3; ++r) {
    const Result res = writeBlock(m_ctx.tx, blocks[r], 0, (*rows)[size_t(r)], OnFailure::Continue);
    if (!res && failed) failed = res;
  }
  m_ctx.link.keepInView(failed);
}

void GroupTablePanel::sbKolGrClick() { (void)readCount(m_ctx, map::eeGroupCount, m_edKolGr); }
void GroupTablePanel::btWkolGrClick() { writeCount(m_ctx, map::eeGroupCount, m_edKolGr); }

void GroupTablePanel::stepGroupNumber(int (*step)(int)) {
  const auto n = readDecimal(m_edNgr->text(), m_ctx.ui, m_ctx.form);
  if (!n) return;
  m_edNgr->setText(QString::number(step(*n)));
}

void GroupTablePanel::snNgrpUpClick() { stepGroupNumber(groupNumberUp); }
void GroupTablePanel::snNgrpDownClick() { stepGroupNumber(groupNumberDown); }

void GroupTablePanel::groupCommand(uint8_t code) {
  const auto n = readDecimal(m_edNgr->text(), m_ctx.ui, m_ctx.form);
  if (!n) return;
  const Checked<std::string> key = m_keySuffix ? m_keySuffix() : Checked<std::string>(std::string());
  if (m_ctx.refused(key)) return;
  (void)m_ctx.exchange(Request{code, groupCommandPayload(*n, *key)});
}

void GroupTablePanel::displayModeChanged(DisplayMode mode) {
  if (mode == DisplayMode::Text) disableWrite();
}

void GroupTablePanel::disableWrite() { m_btWstsGr->setEnabled(false); }

}  // namespace fc
