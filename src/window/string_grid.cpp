#include "string_grid.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "colours.h"
#include "key_filter.h"
#include "pixel_lines.h"
#include "widgets.h"

namespace fc {

namespace {

constexpr int kGridLine = 1;        // each cell gives its last column and row to the grid line
constexpr int kAutoScrollMargin = 16;
constexpr int kAutoScrollInterval = 150;

}  // namespace

StringGrid::StringGrid(int cols, int rows, int fixedRows, QWidget* parent)
    : QFrame(parent),
      m_cols(std::max(cols, 0)),
      m_rows(std::max(rows, 0)),
      m_fixedRows(fixedRows),
      m_colW(size_t(m_cols), 17),
      m_rowH(size_t(m_rows), 17),
      m_texts(size_t(m_cols) * size_t(m_rows)),
      m_viewport(new QWidget(this)) {
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  m_viewport->setBackgroundRole(QPalette::Base);
  m_viewport->setAutoFillBackground(true);
  m_viewport->setGeometry(contentsRect());
  m_viewport->installEventFilter(this);
}

StringGrid::~StringGrid() {
  // An open editor must not commit into a grid half torn down.
  if (m_editor) m_editor->removeEventFilter(this);
  m_viewport->removeEventFilter(this);
}

QString StringGrid::cell(int col, int row) const {
  if (!inGrid(col, row)) return QString();
  return m_texts[size_t(row) * size_t(m_cols) + size_t(col)];
}

void StringGrid::storeText(int col, int row, QString text) {
  *shownText(col, row) = std::move(text);
  updateCell(col, row);
}

// An open editor on the cell shows the cell's text again, changed or not:
// set to the text the cell already holds (a read again, to undo what the
// engineer typed), the editor must not keep the typed text either, or it
// would stand over the read value and go back into the cell on commit.
void StringGrid::setCell(int col, int row, const QString& text) {
  const QString* shown = shownText(col, row);
  if (!shown) return;
  if (*shown != text) storeText(col, row, text);
  if (m_editor && m_edited == Cell{col, row}) showEditorText();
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
  if (!sameText(*shown, text)) storeText(col, row, QString::fromUtf8(text.data(), qsizetype(text.size())));
  if (m_editor && m_edited == Cell{col, row}) showEditorText();
}

QStringList StringGrid::rowTexts(int row) const {
  QStringList out;
  for (int c = 0; c < m_cols; ++c) out << cell(c, row);
  return out;
}

void StringGrid::setDefaultColWidth(int w) {
  std::fill(m_colW.begin(), m_colW.end(), w);
  setFirst(m_firstCol, m_firstRow);
  m_viewport->update();
  placeEditor();
}

void StringGrid::setColWidth(int col, int w) {
  if (col < 0 || col >= m_cols) return;
  m_colW[size_t(col)] = w;
  setFirst(m_firstCol, m_firstRow);
  m_viewport->update();
  placeEditor();
}

void StringGrid::setDefaultRowHeight(int h) {
  std::fill(m_rowH.begin(), m_rowH.end(), h);
  setFirst(m_firstCol, m_firstRow);
  m_viewport->update();
  placeEditor();
}

int StringGrid::columnWidth(int col) const { return col >= 0 && col < m_cols ? m_colW[size_t(col)] : 0; }

int StringGrid::rowHeight(int row) const { return row >= 0 && row < m_rows ? m_rowH[size_t(row)] : 0; }

void StringGrid::setEditable(bool on) { m_editable = on; }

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

void StringGrid::setCellColour(CellColour f) {
  m_cellColour = std::move(f);
  m_viewport->update();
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

// ---- geometry and scrolling

int StringGrid::colPos(int col) const {
  int x = 0;
  for (int c = 0; c < col && c < m_cols; ++c) x += m_colW[size_t(c)];
  return x;
}

int StringGrid::rowPos(int row) const {
  int y = 0;
  for (int r = 0; r < row && r < m_rows; ++r) y += m_rowH[size_t(r)];
  return y;
}

namespace {

// Whole cells that fit, counted from the last: the first cell shown goes no
// further than leaves those in view (at least one).
int maxFirst(const std::vector<int>& sizes, int room) {
  const int n = int(sizes.size());
  int fit = 0;
  for (int sum = 0, i = n - 1; i >= 0; --i) {
    sum += sizes[size_t(i)];
    if (sum > room) break;
    ++fit;
  }
  return std::max(n - std::max(fit, 1), 0);
}

}  // namespace

int StringGrid::maxFirstCol() const { return maxFirst(m_colW, viewRect().width()); }

int StringGrid::maxFirstRow() const { return maxFirst(m_rowH, viewRect().height()); }

void StringGrid::setFirst(int col, int row) {
  col = std::clamp(col, 0, maxFirstCol());
  row = std::clamp(row, 0, maxFirstRow());
  if (col != m_firstCol || row != m_firstRow) {
    m_firstCol = col;
    m_firstRow = row;
    m_viewport->update();
    placeEditor();
  }
  syncScrollBar();
}

void StringGrid::syncScrollBar() {
  if (!m_hbar) return;
  const int max = maxFirstCol();
  m_hbar->setRange(0, max);
  m_hbar->setPageStep(std::max(m_cols - max, 1));
  m_hbar->setValue(m_firstCol);
}

void StringGrid::showHorizontalScrollBar() {
  if (m_hbar) return;
  m_hbar = new QScrollBar(Qt::Horizontal, this);
  m_hbar->setSingleStep(1);
  connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) { setFirst(v, m_firstRow); });
  layoutInside();
  m_hbar->show();
}

// The viewport fills the frame, less a scroll bar at the bottom if there is
// one. Taken from the frame's own size, which is current before the first show.
QRect StringGrid::viewRect() const {
  QRect inside = contentsRect();
  if (m_hbar) inside.setBottom(inside.bottom() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hbar));
  return inside;
}

void StringGrid::layoutInside() {
  const QRect inside = viewRect();
  if (m_hbar) m_hbar->setGeometry(inside.left(), inside.bottom() + 1, inside.width(), contentsRect().bottom() - inside.bottom());
  m_viewport->setGeometry(inside);
  setFirst(m_firstCol, m_firstRow);
}

QRect StringGrid::cellRect(int col, int row) const {
  if (!inGrid(col, row)) return {};
  return QRect(colPos(col) - colPos(m_firstCol), rowPos(row) - rowPos(m_firstRow),
               m_colW[size_t(col)] - kGridLine, m_rowH[size_t(row)] - kGridLine);
}

namespace {

// The cell a position falls in, counted along sizes; -1 before or past them.
int indexAt(const std::vector<int>& sizes, int pos) {
  if (pos < 0) return -1;
  for (int i = 0, end = 0; i < int(sizes.size()); ++i) {
    end += sizes[size_t(i)];
    if (pos < end) return i;
  }
  return -1;
}

// The first cell to show so that cell `last` ends the view, as many before
// it as fit.
int firstShowingLast(const std::vector<int>& sizes, int last, int room) {
  int first = last;
  for (int sum = sizes[size_t(last)]; first > 0; --first) {
    sum += sizes[size_t(first - 1)];
    if (sum > room) break;
  }
  return first;
}

}  // namespace

int StringGrid::columnAt(int x) const { return indexAt(m_colW, x + colPos(m_firstCol)); }

int StringGrid::rowAt(int y) const { return indexAt(m_rowH, y + rowPos(m_firstRow)); }

StringGrid::Cell StringGrid::cellAtPoint(QPoint p) const {
  const int c = columnAt(p.x()), r = rowAt(p.y());
  if (c < 0 || r < 0) return {};
  return {c, r};
}

// Left or up when the cell starts before the view; right or down, with as
// many cells before it as fit, when it ends past the view. A row taller than
// the view goes to the top.
void StringGrid::scrollToCell(int col, int row) {
  if (!inGrid(col, row)) return;
  const int width = viewRect().width(), height = viewRect().height();
  int first = m_firstCol;
  const int x = colPos(col) - colPos(m_firstCol), w = m_colW[size_t(col)];
  if (x < 0) {
    first = col;
  } else if (x + w > width) {
    first = firstShowingLast(m_colW, col, width);
  }
  int top = m_firstRow;
  const int y = rowPos(row) - rowPos(m_firstRow), h = m_rowH[size_t(row)];
  if (y < 0 || h > height) {
    top = row;
  } else if (y + h > height) {
    top = firstShowingLast(m_rowH, row, height);
  }
  setFirst(first, top);
}

void StringGrid::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  layoutInside();
  placeEditor();
}

void StringGrid::updateCell(int col, int row) {
  const QRect r = cellRect(col, row);
  if (r.intersects(m_viewport->rect())) m_viewport->update(r.adjusted(0, 0, kGridLine, kGridLine));
}

// ---- painting

// Every cell as the console draws it: fill, then the text 2 px in from the
// top-left corner; no selection colour; fixed rows look like buttons. Then
// the grid lines in the style's colour over the cells' last column and row.
void StringGrid::paintCells(QPaintEvent* e) {
  QPainter p(m_viewport);
  p.setClipRect(m_viewport->rect());
  const int x0 = colPos(m_firstCol), y0 = rowPos(m_firstRow);
  // A grab of part of the window may ask for more than the viewport.
  const QRect area = e->rect() & m_viewport->rect();
  const int right = std::min(area.right(), colPos(m_cols) - x0 - 1);
  const int bottom = std::min(area.bottom(), rowPos(m_rows) - y0 - 1);
  if (right < area.left() || bottom < area.top()) return;
  p.setFont(font());
  for (int r = m_firstRow, y = 0; r < m_rows && y <= bottom; y += m_rowH[size_t(r)], ++r) {
    if (y + m_rowH[size_t(r)] <= area.top()) continue;
    for (int c = m_firstCol, x = 0; c < m_cols && x <= right; x += m_colW[size_t(c)], ++c) {
      if (x + m_colW[size_t(c)] <= area.left()) continue;
      const QRect cr(x, y, m_colW[size_t(c)] - kGridLine, m_rowH[size_t(r)] - kGridLine);
      p.fillRect(cr, drawnColour(c, r));
      if (r < m_fixedRows) {
        const QColor shade(160, 160, 160);
        fillLine(p, cr.left(), cr.bottom(), cr.right(), cr.bottom(), shade);
        fillLine(p, cr.right(), cr.top(), cr.right(), cr.bottom(), shade);
      }
      // Most cells are empty until a table is read; an empty text draws nothing.
      const QString& text = m_texts[size_t(r) * size_t(m_cols) + size_t(c)];
      if (text.isEmpty()) continue;
      p.setPen(clBlack);
      p.drawText(cr.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
  }
  QStyleOptionViewItem opt;
  opt.initFrom(this);
  const QColor gridColour = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this)));
  for (int r = m_firstRow, y = 0; r < m_rows && y <= bottom; y += m_rowH[size_t(r)], ++r) {
    const int line = y + m_rowH[size_t(r)] - kGridLine;
    fillLine(p, area.left(), line, right, line, gridColour);
  }
  for (int c = m_firstCol, x = 0; c < m_cols && x <= right; x += m_colW[size_t(c)], ++c) {
    const int line = x + m_colW[size_t(c)] - kGridLine;
    fillLine(p, line, area.top(), line, bottom, gridColour);
  }
}

// ---- the current cell and the keys

void StringGrid::setCurrentCell(int row, int col) {
  if (!inGrid(col, row)) return;
  makeCurrent({col, row}, true);
}

// A new current cell commits and closes an editor open on the one before,
// and comes into view (a click brings it later, see mousePress).
void StringGrid::makeCurrent(Cell c, bool autoScroll) {
  const Cell before{m_curCol, m_curRow};
  if (c == before) return;
  m_curCol = c.col;
  m_curRow = c.row;
  if (before.valid() && m_editor && m_edited == before) {
    commit(m_editor);
    closeEditor(m_editor, EndHint::None);
  }
  if (c.valid()) {
    if (isVisible()) {
      if (autoScroll) scrollToCell(c.col, c.row);
    } else {
      m_scrollOnShow = autoScroll;
    }
  }
  setAttribute(Qt::WA_InputMethodEnabled, c.valid() && c.row >= m_fixedRows);
}

StringGrid::Cell StringGrid::moveCursor(Move m, Qt::KeyboardModifiers mods) const {
  if (m_rows == 0 || m_cols == 0) return {};
  if (m_curCol < 0 || m_curRow < 0) return {0, 0};
  const int bottom = m_rows - 1, right = m_cols - 1;
  int c = m_curCol, r = m_curRow;
  switch (m) {
    case Move::Up: if (r > 0) --r; break;
    case Move::Down: if (r < bottom) ++r; break;
    case Move::Left: if (c > 0) --c; break;
    case Move::Right: if (c < right) ++c; break;
    case Move::Home:
      c = 0;
      if (mods & Qt::ControlModifier) r = 0;
      break;
    case Move::End:
      c = right;
      if (mods & Qt::ControlModifier) r = bottom;
      break;
    case Move::PageUp: {
      const int at = rowAt(cellRect(c, r).bottom() - viewRect().height());
      r = at < 0 ? 0 : at;
      break;
    }
    case Move::PageDown: {
      const int at = rowAt(cellRect(c, r).top() + viewRect().height());
      r = at < 0 ? bottom : at;
      break;
    }
    case Move::Next:
      if (++c > right) {
        c = 0;
        r = r < bottom ? r + 1 : 0;
      }
      break;
    case Move::Previous:
      if (--c < 0) {
        c = right;
        r = r > 0 ? r - 1 : bottom;
      }
      break;
  }
  return {c, r};
}

namespace {

// Tab belongs to the cells; Ctrl+Tab, and Ctrl+Shift+Tab backwards, leave
// the grid, or nothing after the first grid could be reached from the keys.
// 1: on to the next control, -1: back to the one before, 0: not such a key.
int leavingKey(const QKeyEvent* e) {
  if (!(e->modifiers() & Qt::ControlModifier)) return 0;
  if (e->key() == Qt::Key_Backtab) return -1;
  if (e->key() == Qt::Key_Tab) return e->modifiers() & Qt::ShiftModifier ? -1 : 1;
  return 0;
}

}  // namespace

// From an open editor as from the cells: the editor commits as it does
// when left for another control.
void StringGrid::leaveGrid(bool next) {
  if (m_editor && QApplication::focusWidget() == m_editor) setFocus(Qt::TabFocusReason);
  QFrame::focusNextPrevChild(next);
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
  if (const int leave = leavingKey(e)) {
    leaveGrid(leave > 0);
    return;
  }
  const int col = m_curCol, row = m_curRow;
  if (row >= 0 && row < m_fixedRows && !e->text().isEmpty()) return;  // fixed rows are not typed into
  if (m_keyFilter && col >= 0 && row >= 0) {
    const KeyRoute route = routeKey(e->key(), e->text());
    if (route == KeyRoute::Swallow) return;
    if (route == KeyRoute::Pass) { viewKeyPress(e); return; }
    const QChar ch = e->text().at(0);
    auto r = filterKey(col, row, ch);
    if (!r) return;
    if (*r != ch) {
      QKeyEvent copy(e->type(), e->key(), e->modifiers(), QString(*r));
      viewKeyPress(&copy);
      return;
    }
  }
  viewKeyPress(e);
}

// What the table view did with a key: move the current cell, open the
// editor, copy the cell; what it does not use goes on to the window.
void StringGrid::viewKeyPress(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy) && m_curCol >= 0 && m_curRow >= 0)
    QGuiApplication::clipboard()->setText(cell(m_curCol, m_curRow));
  std::optional<Move> move;
  switch (e->key()) {
    case Qt::Key_Down: move = Move::Down; break;
    case Qt::Key_Up: move = Move::Up; break;
    case Qt::Key_Left: move = Move::Left; break;
    case Qt::Key_Right: move = Move::Right; break;
    case Qt::Key_Home: move = Move::Home; break;
    case Qt::Key_End: move = Move::End; break;
    case Qt::Key_PageUp: move = Move::PageUp; break;
    case Qt::Key_PageDown: move = Move::PageDown; break;
    case Qt::Key_Tab: move = Move::Next; break;
    case Qt::Key_Backtab: move = Move::Previous; break;
    default: break;
  }
  if (move) {
    const Cell to = moveCursor(*move, e->modifiers());
    if (to.valid() && !(to == Cell{m_curCol, m_curRow})) {
      // A key the editor does not use (Up, Page Down) leaves it, committing.
      if (!hasFocus() && m_editor && QApplication::focusWidget() == m_editor) setFocus();
      makeCurrent(to, true);
      return;
    }
  }
  switch (e->key()) {
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Escape: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Delete:
    case Qt::Key_Backspace:
      e->ignore();
      break;
    case Qt::Key_Space:
      if (!edit(Trigger::AnyKey, e)) {
        keyboardSearch(e->text());
        e->accept();
      }
      break;
    case Qt::Key_F2:
      if (!edit(Trigger::EditKey, e)) e->ignore();
      break;
    case Qt::Key_Enter: case Qt::Key_Return:
      if (!m_editor || hasFocus()) e->ignore();
      break;
    default: {
      if (e->matches(QKeySequence::SelectAll)) break;
      const bool modified = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
      if (!e->text().isEmpty() && !modified && !edit(Trigger::AnyKey, e)) {
        keyboardSearch(e->text());
        e->accept();
      } else {
        e->ignore();
      }
      break;
    }
  }
}

// Typing where no editor opens goes down the current column to the next
// cell that starts with what was typed (within the keyboard input interval,
// the keys add up), wrapping to the top.
void StringGrid::keyboardSearch(const QString& text) {
  if (m_rows == 0 || m_cols == 0) return;
  const bool hadCurrent = m_curCol >= 0 && m_curRow >= 0;
  Cell start = hadCurrent ? Cell{m_curCol, m_curRow} : Cell{0, 0};
  bool skip = false;
  const bool timed = m_searchTime.isValid();
  const qint64 since = timed ? m_searchTime.restart() : 0;
  if (!timed) m_searchTime.start();
  if (text.isEmpty() || !timed || since > QApplication::keyboardInputInterval()) {
    m_search = text;
    skip = hadCurrent;
  } else {
    m_search += text;
  }
  if (m_search.size() > 1 && m_search.count(m_search.back()) == m_search.size()) skip = true;
  if (skip) start.row = start.row < m_rows - 1 ? start.row + 1 : 0;
  for (int i = 0; i < m_rows; ++i) {
    const int row = (start.row + i) % m_rows;
    if (cell(start.col, row).startsWith(m_search, Qt::CaseInsensitive)) {
      makeCurrent({start.col, row}, true);
      return;
    }
  }
}

// Tab and Shift+Tab move through the cells; they leave the grid only when
// the grid does not use them.
bool StringGrid::focusNextPrevChild(bool next) {
  if (isVisible() && isEnabled() && m_viewport->isEnabled()) {
    QKeyEvent ev(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    keyPressEvent(&ev);
    if (ev.isAccepted()) return true;
  }
  return QFrame::focusNextPrevChild(next);
}

// Tabbed into with no current cell yet, the first cell becomes current; a
// click makes its own cell current.
void StringGrid::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  if ((m_curCol < 0 || m_curRow < 0) && e->reason() != Qt::MouseFocusReason && m_rows > 0 && m_cols > 0)
    makeCurrent({0, 0}, false);
  setAttribute(Qt::WA_InputMethodEnabled, m_curRow >= m_fixedRows);
  m_viewport->update();
}

void StringGrid::inputMethodEvent(QInputMethodEvent* e) {
  if (e->commitString().isEmpty() && e->preeditString().isEmpty()) {
    e->ignore();
    return;
  }
  // Text where the cell's filter takes none of it opens nothing, as its keys would not.
  const QString& text = e->commitString();
  if (!text.isEmpty() && e->preeditString().isEmpty() && m_curCol >= 0 && m_curRow >= 0 &&
      std::none_of(text.begin(), text.end(), [this](QChar c) { return filterKey(m_curCol, m_curRow, c).has_value(); })) {
    return;
  }
  if (!edit(Trigger::AnyKey, e)) {
    e->ignore();
    return;
  }
  // The text goes on into the editor that it opened, through the editor's
  // filters, as the key that opens it does.
  if (m_editor) QCoreApplication::sendEvent(m_editor, e);
}

// ---- the mouse

void StringGrid::mousePress(QMouseEvent* e) {
  const Cell at = cellAtPoint(e->position().toPoint());
  if (m_editor && at == m_edited) return;
  m_pressed = at;
  if (!at.valid()) return;
  makeCurrent(at, false);
  m_delayedScroll.start(QApplication::doubleClickInterval() + 100, this);
}

void StringGrid::mouseMove(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  if (m_editor && m_pressed == m_edited) return;
  const QPoint pos = e->position().toPoint();
  const Cell at = cellAtPoint(pos);
  if (at.valid() && !(at == Cell{m_curCol, m_curRow})) {
    makeCurrent(at, true);
    return;
  }
  // Held at an edge, the view scrolls on under the pointer.
  const QRect area = m_viewport->rect();
  const bool edge = pos.y() - area.top() < kAutoScrollMargin || area.bottom() - pos.y() < kAutoScrollMargin ||
                    pos.x() - area.left() < kAutoScrollMargin || area.right() - pos.x() < kAutoScrollMargin;
  if (edge && !m_autoScroll.isActive()) {
    m_autoScrollCount = 0;
    m_autoScroll.start(kAutoScrollInterval, this);
  }
}

void StringGrid::mouseDoubleClick(QMouseEvent* e) {
  const Cell at = cellAtPoint(e->position().toPoint());
  // Only the left button's: a double click may write to the controller.
  if (!at.valid() || e->button() != Qt::LeftButton) return;
  makeCurrent(at, true);
  emit cellDoubleClicked2(at.col, at.row);
}

// The wheel scrolls by whole cells where there is more than fits, three a notch.
void StringGrid::wheel(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  const bool across = std::abs(d.x()) > std::abs(d.y());
  int& rest = across ? m_wheelX : m_wheelY;
  const int delta = across ? d.x() : d.y();
  const int page = across ? std::max(m_cols - maxFirstCol(), 1) : std::max(m_rows - maxFirstRow(), 1);
  int steps;
  if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
    steps = delta > 0 ? page : delta < 0 ? -page : 0;
    rest = 0;
  } else {
    rest += delta * QApplication::wheelScrollLines();
    steps = rest / 120;
    rest -= steps * 120;
  }
  const int col = m_firstCol, row = m_firstRow;
  if (across) setFirst(m_firstCol - steps, m_firstRow);
  else setFirst(m_firstCol, m_firstRow - steps);
  if (col == m_firstCol && row == m_firstRow) {
    rest = 0;
    e->ignore();
  } else {
    e->accept();
  }
}

void StringGrid::timerEvent(QTimerEvent* e) {
  if (e->timerId() == m_delayedScroll.timerId()) {
    m_delayedScroll.stop();
    if (m_pressed.valid() && m_pressed == Cell{m_curCol, m_curRow}) scrollToCell(m_curCol, m_curRow);
    return;
  }
  if (e->timerId() == m_autoScroll.timerId()) {
    const int step = std::max(m_autoScrollCount + 1, 1);
    m_autoScrollCount = std::min(step, std::max(m_cols, m_rows));
    const QPoint pos = m_viewport->mapFromGlobal(QCursor::pos());
    const QRect area = m_viewport->rect();
    int col = m_firstCol, row = m_firstRow;
    if (pos.y() - area.top() < kAutoScrollMargin) row -= m_autoScrollCount;
    else if (area.bottom() - pos.y() < kAutoScrollMargin) row += m_autoScrollCount;
    if (pos.x() - area.left() < kAutoScrollMargin) col -= m_autoScrollCount;
    else if (area.right() - pos.x() < kAutoScrollMargin) col += m_autoScrollCount;
    const int beforeCol = m_firstCol, beforeRow = m_firstRow;
    setFirst(col, row);
    if ((beforeCol == m_firstCol && beforeRow == m_firstRow) || !(QApplication::mouseButtons() & Qt::LeftButton)) {
      m_autoScroll.stop();
      return;
    }
    QMouseEvent mm(QEvent::MouseMove, pos, m_viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                   QApplication::keyboardModifiers());
    mouseMove(&mm);
    return;
  }
  QFrame::timerEvent(e);
}

bool StringGrid::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
      if (m_scrollOnShow) {
        m_scrollOnShow = false;
        if (m_curCol >= 0 && m_curRow >= 0) scrollToCell(m_curCol, m_curRow);
      }
      break;
    case QEvent::ContentsRectChange:
      layoutInside();
      break;
    default:
      break;
  }
  return QFrame::event(e);
}

bool StringGrid::eventFilter(QObject* obj, QEvent* e) {
  if (obj == m_viewport) {
    switch (e->type()) {
      case QEvent::Paint: paintCells(static_cast<QPaintEvent*>(e)); return true;
      case QEvent::MouseButtonPress: mousePress(static_cast<QMouseEvent*>(e)); return true;
      case QEvent::MouseMove: mouseMove(static_cast<QMouseEvent*>(e)); return true;
      case QEvent::MouseButtonRelease: m_autoScroll.stop(); return true;
      case QEvent::MouseButtonDblClick: mouseDoubleClick(static_cast<QMouseEvent*>(e)); return true;
      case QEvent::Wheel: wheel(static_cast<QWheelEvent*>(e)); return e->isAccepted();
      default: return false;
    }
  }
  if (m_editor && obj == m_editor) return editorEvent(e);
  return QFrame::eventFilter(obj, e);
}

// ---- the in-place editor

bool StringGrid::edit(Trigger t, QEvent* e) {
  if (m_curCol < 0 || m_curRow < 0) return false;
  if (m_curRow < m_fixedRows) return false;  // header cells are never edited, whatever key (F2 too)
  if (m_editor) return false;
  if (t != Trigger::All && !m_editable) return false;
  openEditor(m_curCol, m_curRow);
  if (!m_editor) return false;
  // A typed key goes on into the editor, replacing the selected text.
  if (t == Trigger::AnyKey && e && e->type() == QEvent::KeyPress) QCoreApplication::sendEvent(m_editor, e);
  return true;
}

void StringGrid::openEditor(int col, int row) {
  if (!inGrid(col, row) || row < m_fixedRows || m_editor) return;
  auto* ed = new MaskEdit(m_viewport);
  ed->setFrame(false);
  ed->setFont(font());
  if (!m_editorMask.isEmpty()) ed->setEditMask(m_editorMask);
  else if (m_editorMaxLength > 0) ed->setMaxLength(m_editorMaxLength);
  installCharFilter(ed, [this, col, row](QChar c) { return filterKey(col, row, c); });
  ed->installEventFilter(this);
  m_editor = ed;
  m_edited = {col, row};
  placeEditor();
  showEditorText();
  setTabOrder(this, ed);
  ed->show();
  ed->setFocus();
}

void StringGrid::showEditorText() {
  MaskEdit* ed = m_editor;
  const QString text = cell(m_edited.col, m_edited.row);
  if (ed->editMask().isEmpty()) ed->setText(text);
  else ed->setMaskText(text);
  ed->selectAll();
}

void StringGrid::placeEditor() {
  if (m_editor) m_editor->setGeometry(cellRect(m_edited.col, m_edited.row));
}

void StringGrid::commitEditor() { commit(m_editor); }

void StringGrid::commit(QWidget* ed) {
  if (!ed || ed != m_editor || m_committing) return;
  m_committing = true;
  ed->removeEventFilter(this);
  editCell(m_edited.col, m_edited.row, m_editor->maskText());
  if (m_editor) m_editor->installEventFilter(this);
  m_committing = false;
}

void StringGrid::closeEditor(QWidget* ed, EndHint hint) {
  if (!ed || ed != m_editor) return;
  QPointer<MaskEdit> gone = m_editor;
  const bool hadFocus = ed->hasFocus();
  ed->removeEventFilter(this);
  m_editor = nullptr;
  if (hadFocus) setFocus();
  QCoreApplication::sendPostedEvents(ed, 0);
  if (gone) {
    gone->hide();
    gone->deleteLater();
  }
  if (hint == EndHint::None) return;
  const Cell to = moveCursor(hint == EndHint::Next ? Move::Next : Move::Previous, Qt::NoModifier);
  if (!to.valid()) return;
  makeCurrent(to, true);
  if (to.row >= m_fixedRows) edit(Trigger::All, nullptr);
}

// Return commits once the editor has seen the key; Tab and Shift+Tab commit
// and go on to the next or previous cell; Escape drops what was typed;
// leaving the editor commits. Return and Tab take a masked editor only when
// it is full; left any other way it commits what it shows, half a byte too.
bool StringGrid::editorEvent(QEvent* e) {
  MaskEdit* ed = m_editor;
  if (e->type() == QEvent::KeyPress) {
    if (const int leave = leavingKey(static_cast<QKeyEvent*>(e))) {
      leaveGrid(leave > 0);
      return true;
    }
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (ed->hasAcceptableInput()) {
          commit(ed);
          closeEditor(ed, static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab ? EndHint::Next : EndHint::Previous);
        }
        return true;
      case Qt::Key_Enter:
      case Qt::Key_Return:
        if (!ed->hasAcceptableInput()) return true;
        QMetaObject::invokeMethod(
            this,
            [this, p = QPointer<MaskEdit>(ed)] {
              if (!p || p != m_editor) return;
              commit(p);
              closeEditor(p, EndHint::None);
            },
            Qt::QueuedConnection);
        return false;
      case Qt::Key_Escape:
        closeEditor(ed, EndHint::None);
        return true;
      default:
        return false;
    }
  }
  if (e->type() == QEvent::FocusOut) {
    if (!ed->isActiveWindow() || QApplication::focusWidget() != ed) {
      for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == ed) return false;
      // The focus went to a write button perhaps: the cell must hold what
      // the engineer typed, so that the write refuses half a byte instead
      // of sending the byte the cell held before the typing.
      commit(ed);
      // Left because the window lost the focus: the grid takes it back when
      // the window is active again.
      const bool refocus = !ed->hasFocus() && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason;
      closeEditor(ed, EndHint::None);
      if (refocus) setFocus();
    }
    return false;
  }
  if (e->type() == QEvent::ShortcutOverride) {
    if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel)) {
      e->accept();
      return true;
    }
  }
  return false;
}

}  // namespace fc
