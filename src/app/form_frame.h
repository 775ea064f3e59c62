#pragma once
// Shows the window where the engineer can reach all of it.
#include <QRect>
#include <memory>

class QScrollArea;

namespace fc {

class Form1;

// Where the window fits the available area of its screen, it is shown as it
// is. On a smaller screen (a 1366 x 768 laptop with its desktop scaled by 125 %
// or more) the fixed layout would run off the bottom and the right with no way
// to reach the controls there: the window is then shown inside a window that
// fits, with scroll bars, scrolled to the control the keys go to. The window's
// own layout is the same either way.
class FormFrame {
 public:
  FormFrame(Form1& form, const QRect& available);
  ~FormFrame();  // gives the window back, a window of its own again
  FormFrame(const FormFrame&) = delete;
  FormFrame& operator=(const FormFrame&) = delete;

 private:
  Form1& m_form;
  std::unique_ptr<QScrollArea> m_scroll;
  Qt::WindowFlags m_flags;
};

}  // namespace fc
