#include "form_frame.h"

#include <algorithm>

#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "form.h"

namespace fc {

namespace {

// The scrolled window's close button leaves as the window's own does.
class ScrolledWindow : public QScrollArea {
 public:
  explicit ScrolledWindow(Form1& form) : m_form(form) {}

 protected:
  void closeEvent(QCloseEvent* ev) override {
    QScrollArea::closeEvent(ev);
    m_form.sbExitClick();
  }

 private:
  Form1& m_form;
};

}  // namespace

FormFrame::FormFrame(Form1& form, const QRect& available) : m_form(form) {
  const QSize frame = kFrameAllowance;
  const QPoint wanted = kFormPosition;
  if (form.width() + frame.width() <= available.width() && form.height() + frame.height() <= available.height()) {
    form.move(fittedPosition(wanted, form.size() + frame, available));
    form.show();
    return;
  }
  m_flags = form.windowFlags();
  const Qt::WindowFlags flags = m_flags & ~Qt::MSWindowsFixedSizeDialogHint;
  m_scroll = std::make_unique<ScrolledWindow>(form);
  m_scroll->setObjectName("Form1Frame");
  m_scroll->setWindowFlags(flags);
  m_scroll->setWindowTitle(form.windowTitle());
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The keys go to the window's controls, as when it is shown alone.
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_scroll->setWidgetResizable(false);
  m_scroll->setWidget(&form);
  form.show();
  // As large as the window and its scroll bars, or as the screen allows.
  const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll.get());
  const QSize whole = form.size() + QSize(bar, bar);
  const QSize room = available.size() - frame;
  m_scroll->setMaximumSize(whole);
  m_scroll->resize(std::min(whole.width(), room.width()), std::min(whole.height(), room.height()));
  m_scroll->move(fittedPosition(wanted, m_scroll->size() + frame, available));
  m_scroll->show();
}

FormFrame::~FormFrame() {
  if (!m_scroll) return;
  // The scroll area deletes what it holds; the window is not its to delete.
  m_scroll->takeWidget();
  m_form.setWindowFlags(m_flags);
}

}  // namespace fc
