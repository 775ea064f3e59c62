#include "port_list_view.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include "link/serial_ports.h"

namespace fc {

PortListBox::PortListBox(QStringList fixedItems, QWidget* parent)
    : QComboBox(parent), m_fixed(int(fixedItems.size())), m_finder([] { return presentSerialDevices(); }) {
  setEditable(true);
  addItems(fixedItems);
  refreshDevices();
}

void PortListBox::refreshDevices() {
  // Only the list changes: the choice is the edit's text, and a change of it
  // would reset the address and speed.
  const QString text = currentText();
  {
    const QSignalBlocker block(this);
    while (count() > m_fixed) removeItem(count() - 1);
    for (const std::string& d : m_finder()) addItem(QString::fromStdString(d));
    if (lineEdit() != nullptr && lineEdit()->text() != text) lineEdit()->setText(text);
  }
  // The box is narrow; its list is as wide as a whole device path.
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
  const int margins = 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
  view()->setMinimumWidth(std::max(width(), widest + margins));
  // The devices stand last: the list opens long enough to show them.
  setMaxVisibleItems(std::min(count(), 32));
}

void PortListBox::showPopup() {
  refreshDevices();
  QComboBox::showPopup();
}

}  // namespace fc
