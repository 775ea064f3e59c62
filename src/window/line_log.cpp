#include "line_log.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "context_menu.h"

namespace fc {

namespace {
// While a long read streams lines in, ten repaints a second are as good to
// the eye as more, and each costs the time of a few exchanges.
constexpr int kRepaintMs = 100;
constexpr int kMargin = 2;
}  // namespace

LineLog::LineLog(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::StyledPanel);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  m_repaint.setSingleShot(true);
  // The scroll bar is brought up to date with the repaint: it paints too.
  connect(&m_repaint, &QTimer::timeout, this, [this] {
    m_sincePaint.start();
    {
      const QSignalBlocker block(verticalScrollBar());
      updateScrollRange();
    }
    viewport()->update();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  m_sincePaint.start();
}

QStringList LineLog::lines() const {
  QStringList out;
  out.reserve(lineCount());
  for (int i = 0; i < lineCount(); ++i) out << line(i);
  return out;
}

QString LineLog::line(int i) const {
  if (i < 0 || i >= lineCount()) return {};
  const size_t from = m_starts[static_cast<size_t>(i)];
  const size_t to = i + 1 < lineCount() ? m_starts[static_cast<size_t>(i) + 1] : m_text.size();
  return QString::fromUtf8(m_text.data() + from, static_cast<qsizetype>(to - from));
}

void LineLog::append(std::string_view utf8) {
  m_starts.push_back(m_text.size());
  m_text.append(utf8);
}

void LineLog::setLines(const QStringList& lines) {
  m_text.clear();
  m_starts.clear();
  for (const QString& l : lines) append(l.toStdString());
  m_anchor = m_cursor = -1;
  linesChanged();
}

void LineLog::addLine(const QString& line) {
  append(line.toStdString());
  linesChanged();
}

void LineLog::addLineUtf8(std::string_view utf8) {
  append(utf8);
  linesChanged();
}

void LineLog::addLines(const std::vector<std::string>& utf8Lines) {
  if (utf8Lines.empty()) return;
  for (const auto& l : utf8Lines) append(l);
  linesChanged();
}

void LineLog::clearLines() {
  m_text.clear();
  m_text.shrink_to_fit();
  m_starts.clear();
  m_starts.shrink_to_fit();
  m_anchor = m_cursor = -1;
  linesChanged();
}

QString LineLog::selectedText() const {
  if (m_anchor < 0 || m_cursor < 0) return {};
  const int a = std::min(m_anchor, m_cursor), b = std::max(m_anchor, m_cursor);
  QStringList out;
  for (int i = a; i <= b && i < lineCount(); ++i) out << line(i);
  return out.join('\n');
}

int LineLog::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int LineLog::visibleLines() const {
  return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int LineLog::lineAt(int y) const {
  return verticalScrollBar()->value() + std::max(0, y - kMargin) / lineHeight();
}

void LineLog::updateScrollRange() {
  QScrollBar* sb = verticalScrollBar();
  const bool atEnd = sb->value() >= sb->maximum();
  sb->setPageStep(visibleLines());
  sb->setSingleStep(1);
  sb->setRange(0, std::max(0, lineCount() - visibleLines()));
  // New lines stay in view, as they do in a memo whose caret is at the end.
  if (atEnd) sb->setValue(sb->maximum());
}

void LineLog::linesChanged() { repaintSoon(); }

void LineLog::repaintSoon() {
  if (m_repaint.isActive()) return;
  const qint64 since = m_sincePaint.elapsed();
  m_repaint.start(since >= kRepaintMs ? 0 : static_cast<int>(kRepaintMs - since));
}

void LineLog::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const int h = lineHeight();
  const int first = verticalScrollBar()->value();
  const int count = viewport()->height() / h + 1;
  const int selA = std::min(m_anchor, m_cursor), selB = std::max(m_anchor, m_cursor);
  const QPalette& pal = palette();
  for (int i = 0; i < count && first + i < lineCount(); ++i) {
    const int n = first + i;
    const QRect r(0, kMargin + i * h, viewport()->width(), h);
    const bool sel = m_anchor >= 0 && n >= selA && n <= selB;
    if (sel) p.fillRect(r, pal.color(QPalette::Highlight));
    p.setPen(pal.color(sel ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(r.adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               line(n));
  }
}

void LineLog::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollRange();
}

void LineLog::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) updateScrollRange();
}

void LineLog::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int n = std::min(lineAt(static_cast<int>(e->position().y())), lineCount() - 1);
  if (n < 0) return;
  if (!(e->modifiers() & Qt::ShiftModifier) || m_anchor < 0) m_anchor = n;
  m_cursor = n;
  viewport()->update();
}

void LineLog::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || m_anchor < 0) return;
  m_cursor = std::clamp(lineAt(static_cast<int>(e->position().y())), 0, std::max(0, lineCount() - 1));
  viewport()->update();
}

void LineLog::mouseDoubleClickEvent(QMouseEvent* e) {
  mousePressEvent(e);
  emit doubleClicked();
}

void LineLog::selectAll() {
  if (lineCount() == 0) return;
  m_anchor = 0;
  m_cursor = lineCount() - 1;
  viewport()->update();
}

void LineLog::copy() const {
  if (QClipboard* cb = QApplication::clipboard()) cb->setText(selectedText());
}

QMenu* LineLog::createContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  QAction* c = menu->addAction(QString::fromUtf8("Копировать"), this, [this] { copy(); });
  c->setShortcut(QKeySequence::Copy);
  c->setEnabled(m_anchor >= 0);
  QAction* a = menu->addAction(QString::fromUtf8("Выделить всё"), this, [this] { selectAll(); });
  a->setShortcut(QKeySequence::SelectAll);
  a->setEnabled(lineCount() > 0);
  return withExtras(menu, m_menuExtras);
}

void LineLog::contextMenuEvent(QContextMenuEvent* e) { popupMenu(createContextMenu(this), e); }

void LineLog::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::SelectAll) && lineCount() > 0) {
    selectAll();
  } else if (e->matches(QKeySequence::Copy)) {
    copy();
  } else {
    QAbstractScrollArea::keyPressEvent(e);  // page and arrow keys scroll
  }
}

}  // namespace fc
