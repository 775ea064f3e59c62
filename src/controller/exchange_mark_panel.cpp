/*
 * Keeps two things in step: a coloured bar that a timer puts out, and a tooltip rebuilt from
 * stored parts whenever one of them changes. The bar going dark leaves the tooltip as it is.
 */
#include "exchange_mark_panel.h"

#include <QLineEdit>

#include "exchange_hint.h"
#include "window/colours.h"

namespace fc {

namespace {

// Over the status edit, in the free strip above the first row.
constexpr int kBarX = 128, kBarY = 10, kBarW = 104, kBarH = 4;
const QColor kOkColour{0, 176, 0};

}  // namespace

ExchangeMarkPanel::ExchangeMarkPanel(QWidget* form, QLineEdit* status)
    : QObject(form), m_status(status), m_bar(new QWidget(form)) {
  m_bar->setObjectName("shExchange");
  m_bar->setGeometry(kBarX, kBarY, kBarW, kBarH);
  m_bar->setAutoFillBackground(true);
  m_bar->hide();
  m_off.setSingleShot(true);
  m_off.setInterval(kLitMs);
  connect(&m_off, &QTimer::timeout, this, [this] { setMark(Mark::None); });
}

void ExchangeMarkPanel::setMark(Mark m) {
  // An unchanged mark needs no repaint; the callers restart the timer themselves.
  if (m == m_mark) return;
  m_mark = m;
  if (m == Mark::None) {
    m_bar->hide();
    return;
  }
  setColor(m_bar, m == Mark::Ok ? kOkColour : clRed);
  m_bar->show();
}

void ExchangeMarkPanel::exchanged(const ExchangeRecord& r, int command) {
  m_last = QString::fromStdString(exchangeHint(r, command));
  setMark(r.ok ? Mark::Ok : Mark::Failed);
  // Starting a running timer restarts it, so a second exchange 600 ms after the first keeps the
  // bar lit until 1600 ms.
  m_off.start();
  updateHint();
}

void ExchangeMarkPanel::failureKept(const QString& status) {
  // Adds to the text of the last exchange, so it belongs after exchanged(), which replaces that
  // text.
  m_last += QString::fromUtf8("; раньше в этой операции ошибка: ") + (status.isEmpty() ? QString("?") : status);
  setMark(Mark::Failed);
  m_off.start();
  updateHint();
}

void ExchangeMarkPanel::addNotice(const QString& text) {
  m_notices << text;
  updateHint();
}

void ExchangeMarkPanel::removeNotice(const QString& text) {
  // Equal notices all go at once, even if the same text was added twice.
  if (m_notices.removeAll(text) > 0) updateHint();
}

void ExchangeMarkPanel::setOpenFailure(const QString& reason) {
  m_openFailure = reason;
  updateHint();
}

void ExchangeMarkPanel::updateHint() {
  QStringList parts;
  // Empty parts are left out so the tooltip has no blank lines; with nothing to tell it is
  // cleared.
  if (!m_openFailure.isEmpty()) parts << m_openFailure;
  if (!m_last.isEmpty()) parts << m_last;
  parts << m_notices;
  m_status->setToolTip(parts.join('\n'));
}

}  // namespace fc
