#include "string_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "colours.h"
#include "key_filter.h"
#include "widgets.h"

namespace fc {

namespace {

// Draws every cell as the console does: fill, then the text 2 px in from the
// top-left corner; no selection colour. Fixed rows look like buttons.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
    const int col = idx.column(), row = idx.row();
    QColor bg = m_grid->drawnColour(col, row);
    p->save();
    p->fillRect(opt.rect, bg);
    if (row < m_grid->fixedRows()) {
      p->setPen(QColor(160, 160, 160));
      p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
      p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    }
    p->setPen(clBlack);
    p->setFont(m_grid->font());
    QRect r = opt.rect.adjusted(2, 2, 0, 0);
    p->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, idx.data().toString());
    p->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& idx) const override {
    auto* ed = new MaskEdit(parent);
    ed->setFrame(false);
    ed->setFont(m_grid->font());
    if (!m_grid->editorMask().isEmpty()) ed->setEditMask(m_grid->editorMask());
    else if (m_grid->editorMaxLength() > 0) ed->setMaxLength(m_grid->editorMaxLength());
    const int col = idx.column(), row = idx.row();
    StringGrid* g = m_grid;
    installCharFilter(ed, [g, col, row](QChar c) { return g->filterKey(col, row, c); });
    return ed;
  }

  void setEditorData(QWidget* editor, const QModelIndex& idx) const override {
    auto* ed = static_cast<MaskEdit*>(editor);
    if (ed->editMask().isEmpty()) ed->setText(idx.data().toString());
    else ed->setMaskText(idx.data().toString());
    ed->selectAll();
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& idx) const override {
    auto* ed = static_cast<MaskEdit*>(editor);
    m_grid->editCell(idx.column(), idx.row(), ed->maskText());
  }

 private:
  StringGrid* m_grid;
};

}  // namespace

StringGrid::StringGrid(int cols, int rows, int fixedRows, QWidget* parent)
    : QTableWidget(rows, cols, parent), m_fixedRows(fixedRows) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(4);
  verticalHeader()->setMinimumSectionSize(4);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new GridDelegate(this));
  setEditable(false);
  setDefaultColWidth(17);
  setDefaultRowHeight(17);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      auto* it = new QTableWidgetItem(QString());
      // Header cells are never edited, whatever key opens an editor (F2 too).
      if (r < fixedRows) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      setItem(r, c, it);
    }
  rebuildTexts();
  QAbstractItemModel* m = model();
  connect(m, &QAbstractItemModel::dataChanged, this, &StringGrid::refreshTexts);
  for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                   &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
    connect(m, sig, this, [this] { rebuildTexts(); });
  connect(m, &QAbstractItemModel::modelReset, this, [this] { rebuildTexts(); });
  setFrameShape(QFrame::Box);
  setLineWidth(1);
}

QString StringGrid::cell(int col, int row) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text() : QString();
}

StringGrid::~StringGrid() {
  if (QAbstractItemModel* m = model()) m->disconnect(this);
}

void StringGrid::rebuildTexts() {
  m_textCols = columnCount();
  m_texts.assign(size_t(m_textCols) * size_t(rowCount()), QString());
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < m_textCols; ++c)
      if (const QTableWidgetItem* it = item(r, c)) m_texts[size_t(r) * size_t(m_textCols) + size_t(c)] = it->text();
}

void StringGrid::refreshTexts(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
      if (QString* shown = shownText(c, r)) {
        const QTableWidgetItem* it = item(r, c);
        *shown = it ? it->text() : QString();
      }
}

// Qt gives an open editor the new text of its cell when the text changes.
// Set to the text the cell already holds (a read again, to undo what the
// engineer typed), the editor must not keep the typed text either: it would
// stand over the read value and go back into the cell on commit.
void StringGrid::refreshEditorAt(int col, int row) {
  if (state() != QAbstractItemView::EditingState) return;
  const QModelIndex idx = model()->index(row, col);
  if (QWidget* ed = indexWidget(idx)) itemDelegateForIndex(idx)->setEditorData(ed, idx);
}

void StringGrid::setCell(int col, int row, const QString& text) {
  const QString* shown = shownText(col, row);
  if (!shown) return;
  if (*shown == text) return refreshEditorAt(col, row);
  // The model's change signal brings the new text into m_texts.
  if (QTableWidgetItem* it = item(row, col)) it->setText(text);
}

namespace {

// Most decoder texts are ASCII (hex digits, Latin letters): compared unit by
// unit; anything else through Qt's comparison of the two encodings.
bool sameText(const QString& shown, std::string_view utf8) {
  const qsizetype n = qsizetype(utf8.size());
  const qsizetype m = shown.size();
  const QChar* u = shown.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c & 0x80) return QAnyStringView::equal(shown, QUtf8StringView(utf8.data(), n));
    // Up to the first byte above ASCII, bytes and UTF-16 units pair one to one.
    if (i >= m || u[i].unicode() != c) return false;
  }
  return m == n;
}

}  // namespace

void StringGrid::setCellUtf8(int col, int row, std::string_view text) {
  const QString* shown = shownText(col, row);
  if (!shown) return;
  if (sameText(*shown, text)) return refreshEditorAt(col, row);
  if (QTableWidgetItem* it = item(row, col)) it->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QStringList StringGrid::rowTexts(int row) const {
  QStringList out;
  for (int c = 0; c < columnCount(); ++c) out << cell(c, row);
  return out;
}

void StringGrid::setDefaultColWidth(int w) {
  horizontalHeader()->setDefaultSectionSize(w);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, w);
}

void StringGrid::setColWidth(int col, int w) { setColumnWidth(col, w); }

void StringGrid::setDefaultRowHeight(int h) {
  verticalHeader()->setDefaultSectionSize(h);
  for (int r = 0; r < rowCount(); ++r) setRowHeight(r, h);
}

void StringGrid::setEditable(bool on) {
  m_editable = on;
  setEditTriggers(on ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed)
                     : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setNarrowText() {
  QFont f = font();
  f.setStretch(88);
  f.setLetterSpacing(QFont::PercentageSpacing, 92);
  setFont(f);
}

std::optional<QChar> StringGrid::filterKey(int col, int row, QChar c) const {
  if (!m_keyFilter) return c;
  return m_keyFilter(col, row, c);
}

QColor StringGrid::drawnColour(int col, int row) const {
  if (row < m_fixedRows) return clBtnFace;
  if (m_cellColour) {
    if (auto c = m_cellColour(col, row)) return *c;
  }
  return clWindow;
}

void StringGrid::editCell(int col, int row, const QString& text) {
  setCell(col, row, text);
  emit cellEdited(col, row);
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
  const int col = currentColumn(), row = currentRow();
  if (row >= 0 && row < m_fixedRows && !e->text().isEmpty()) return;  // fixed rows are not typed into
  if (m_keyFilter && col >= 0 && row >= 0) {
    const KeyRoute route = routeKey(e->key(), e->text());
    if (route == KeyRoute::Swallow) return;
    if (route == KeyRoute::Pass) { QTableWidget::keyPressEvent(e); return; }
    const QChar ch = e->text().at(0);
    auto r = filterKey(col, row, ch);
    if (!r) return;
    if (*r != ch) {
      QKeyEvent copy(e->type(), e->key(), e->modifiers(), QString(*r));
      QTableWidget::keyPressEvent(&copy);
      return;
    }
  }
  QTableWidget::keyPressEvent(e);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  QModelIndex idx = indexAt(e->position().toPoint());
  if (!idx.isValid()) return;
  setCurrentCell(idx.row(), idx.column());
  emit cellDoubleClicked2(idx.column(), idx.row());
}

}  // namespace fc
