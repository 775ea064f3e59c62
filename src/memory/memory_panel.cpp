#include "memory_panel.h"

#include <QFontMetricsF>

#include "window/make.h"

namespace fc {

namespace {

constexpr int kReadX = 696;
constexpr int kCountX = 731;
constexpr int kCountSpinX = 752;
constexpr int kAddressSpinX = 815;  // the address edit ends right before it
constexpr int kWriteX = 970;
constexpr int kNoteX = 832;  // notes between the address spinner and the write button
constexpr int kGridX = 694;
constexpr int kCellWidth = 18;
constexpr int kSpinWidth = 13;

int addressWidth(int digits) { return 14 + 6 * digits; }

StaticText* makeText(QWidget* f, const char* name, const char* text, int x, int y, int w) {
  auto* t = makeControl<StaticText>(f, name, x, y, w, 14);
  t->setText(QString::fromUtf8(text));
  return t;
}

// The row's texts are a few ASCII characters: copied unit by unit, without
// the UTF-8 buffer toStdString builds on the way.
std::string str(const QString& s) {
  std::string out(size_t(s.size()), '\0');
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t u = s[i].unicode();
    if (u >= 0x80) return s.toStdString();
    out[size_t(i)] = char(u);
  }
  return out;
}
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

MemoryPanel::MemoryPanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  const auto& rowInfo = memoryRows();
  for (size_t i = 0; i < rowInfo.size(); ++i) {
    const MemoryRowInfo& s = rowInfo[i];
    RowControls& r = m_rows[i];
    const int row = int(i);
    r.read = makeSpeedButton(f, s.readName, s.readCaption, "", kReadX, s.y, 33);
    r.count = makeMaskEdit(f, s.countName, "!AA;1;_", s.countStart, s.countHexFilter, kCountX, s.y, 20);
    r.countSpin = makeControl<SpinButton>(f, s.countSpinName, kCountSpinX, s.y, kSpinWidth, 21);
    const int aw = addressWidth(s.addressDigits);
    r.address = makeMaskEdit(f, s.addressName, s.addressMask, s.addressStart, true, kAddressSpinX - aw,
                             s.y, aw);
    r.addressSpin = makeControl<SpinButton>(f, s.addressSpinName, kAddressSpinX, s.y, kSpinWidth, 21);
    r.write = makeButton(f, s.writeName, "w", "", kWriteX, s.y, 18);
    r.grid = makeControl<StringGrid>(f, s.gridName, kGridX, s.gridY, kMemoryCells * kCellWidth + 2, 19,
                                     kMemoryCells, 1, 0);
    r.grid->setDefaultColWidth(kCellWidth);
    r.grid->setDefaultRowHeight(17);
    r.grid->setEditable(true);
    r.grid->setEditorMask("!AA;1;_");
    r.grid->setKeyFilter([](int, int, QChar c) { return hexKeyFilter(c); });

    connect(r.read, &QToolButton::clicked, this, [this, row] { readRow(row); });
    connect(r.write, &QPushButton::clicked, this, [this, row] { writeRow(row); });
    connect(r.countSpin, &SpinButton::upClicked, this, [this, row] { stepRowCount(row, +1); });
    connect(r.countSpin, &SpinButton::downClicked, this, [this, row] { stepRowCount(row, -1); });
    connect(r.addressSpin, &SpinButton::upClicked, this, [this, row] { stepRowAddress(row, +1); });
    connect(r.addressSpin, &SpinButton::downClicked, this, [this, row] { stepRowAddress(row, -1); });
    connect(r.count, &QLineEdit::textChanged, this, [this, row] { rowCountChange(row); });
  }
  connect(m_rows[Clock].address, &QLineEdit::textChanged, this, [this] { meAdrDsChange(); });

  makeText(f, "stKolByte", "n", kCountX + 4, 330, 12);
  makeText(f, "stAddrMem", "addr", kAddressSpinX - 30, 330, 28);
  // The column numbers are spaced for the cells: each digit and its four
  // blanks take one cell width, whatever font the system gives us.
  StaticText* numbers = makeText(
      f, "stHlpByte", "  0    1    2    3    4    5    6    7    8    9    a    b    c    d    e    f",
      kGridX + 1, 531, kMemoryCells * kCellWidth);
  QFont nf = numbers->font();
  const QFontMetricsF nm(nf);
  const qreal pitch = nm.horizontalAdvance('0') + 4 * nm.horizontalAdvance(' ');
  nf.setLetterSpacing(QFont::AbsoluteSpacing, (kCellWidth - pitch) / 5);
  numbers->setFont(nf);
  auto note = [f](const char* name, const char* text, int y) {
    auto* l = makeControl<QLabel>(f, name, kNoteX, y, kWriteX - kNoteX - 2, 14);
    l->setText(QString::fromUtf8(text));
  };
  note("Label2", "8*24c1024=0F FF FF", 330);
  note("Label4", "EndTm-04, Ntm-20", 348);
  note("Label3", "Tabl-8, Beg-0b, End-0e", 396);
}

void MemoryPanel::readRow(int row) {
  const MemoryRowInfo& s = memoryRows().at(size_t(row));
  RowControls& r = m_rows.at(size_t(row));
  const std::string count = str(r.count->maskText());
  const MemoryRequest req = readRequest(s, count, str(r.address->maskText()));
  if (m_ctx.refused(req)) return;
  if (!runMemoryRequest(m_ctx.tx, *req).ok) return;
  const auto cells = readCells(m_ctx.state.replyBuffer.data(), rowCount(count));
  for (int k = 0; k < kMemoryCells; ++k) r.grid->setCellUtf8(k, 0, cells[size_t(k)]);
}

void MemoryPanel::writeRow(int row) {
  const MemoryRowInfo& s = memoryRows().at(size_t(row));
  RowControls& r = m_rows.at(size_t(row));
  std::vector<std::string> cells;
  for (int k = 0; k < kMemoryCells; ++k) cells.push_back(str(r.grid->cell(k, 0)));
  const MemoryRequest req =
      writeRequest(s, str(r.count->maskText()), str(r.address->maskText()), cells);
  if (m_ctx.refused(req)) return;
  // A failed first page leaves the second unsent; a failed second one says
  // what the first put into the flash.
  const MemoryRunResult done = runMemoryRequest(m_ctx.tx, *req);
  if (const std::string note = splitWriteNote(done, req->size()); !note.empty())
    m_ctx.link.setStatus(m_ctx.link.status + note);
}

void MemoryPanel::stepRowCount(int row, int delta) {
  MaskEdit* e = m_rows.at(size_t(row)).count;
  if (auto t = stepCount(str(e->maskText()), delta)) e->setMaskText(q(*t));
}

void MemoryPanel::stepRowAddress(int row, int delta) {
  MaskEdit* e = m_rows.at(size_t(row)).address;
  e->setMaskText(q(stepAddress(memoryRows().at(size_t(row)), str(e->maskText()), delta)));
}

void MemoryPanel::rowCountChange(int row) {
  MaskEdit* e = m_rows.at(size_t(row)).count;
  if (auto t = limitCount(str(e->maskText()))) e->setMaskText(q(*t));
}

void MemoryPanel::meAdrDsChange() {
  MaskEdit* e = m_rows[Clock].address;
  if (auto t = limitClockAddress(str(e->maskText()))) e->setMaskText(q(*t));
}

}  // namespace fc
