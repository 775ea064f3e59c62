#include "status_panel.h"

#include "link/hex.h"
#include "window/make.h"

namespace fc {

PcTime pcTimeOf(const QDateTime& dt) {
  PcTime t;
  const QDate d = dt.date();
  const QTime tm = dt.time();
  t.year = d.year();
  t.month = d.month();
  t.day = d.day();
  t.hour = tm.hour();
  t.minute = tm.minute();
  t.second = tm.second();
  t.weekday = d.dayOfWeek();  // Qt: Monday 1 ... Sunday 7
  return t;
}

StatusPanel::StatusPanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  m_sbStatus = makeSpeedButton(f, "sbStatus", "Статус", "Трев, - ,Гр,Ад,Кр,Соб", 8, 40, 44, 18);
  m_sgStatData = makeControl<StringGrid>(f, "sgStatData", 54, 40, 88, 19, 2, 1, 0);
  m_sgStatData->setColWidth(1, 67);
  m_sgStatData->setCell(1, 0, QString::fromUtf8("тр0 - g a k s"));
  m_sbDate = makeSpeedButton(f, "sbDate", "Дата", "", 146, 40, 34, 18);
  m_edTime = makeEdit(f, "edTime", "", 182, 39, 109, 19);
  m_edTime->setReadOnly(true);
  m_btWclk = makeButton(f, "btWclk", "w", "Зп из PC", 293, 39, 18, 19);

  connect(m_sbStatus, &QToolButton::clicked, this, [this] { sbStatClick(); });
  connect(m_sbDate, &QToolButton::clicked, this, [this] { sbDateClick(); });
  connect(m_btWclk, &QPushButton::clicked, this, [this] { btWclkClick(); });
}

void StatusPanel::sbStatClick() {
  m_ctx.state.currentCommand = 1;
  if (!m_ctx.exchange()) return;
  StatusDecode();
  m_ctx.link.setStatus("");
}

void StatusPanel::StatusDecode() {
  const uint8_t s = m_ctx.state.replyBuffer[0];
  m_sgStatData->setCell(0, 0, QString::fromStdString(ByteToHex(s)));
  m_sgStatData->setCell(1, 0, QString::fromStdString(statusText(s)));
}

void StatusPanel::sbDateClick() {
  if (!m_ctx.exchange(clockTimeRead())) return;
  std::array<uint8_t, 7> b{};
  for (int i = 0; i < 7; ++i) b[i] = m_ctx.state.replyBuffer[i];
  m_edTime->setText(QString::fromStdString(clockReadText(b)));
}

void StatusPanel::btWclkClick() {
  const PcTime t = pcTimeOf(m_ctx.now());
  if (!m_ctx.exchange(clockTimeWrite(t))) return;
  // Shown from the PC clock read again after the reply, weekday and all: a
  // midnight passed during the write must not pair the new date with the old day.
  const PcTime shown = pcTimeOf(m_ctx.now());
  m_edTime->setText(QString::fromStdString(clockWrittenText(shown, shown.weekday)));
}

}  // namespace fc
