#pragma once
// The link box: "TCP" and the COM numbers, then the serial devices present,
// looked for again whenever the list opens (an adapter plugged in since).
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

namespace fc {

class PortListBox : public QComboBox {
 public:
  using Finder = std::function<std::vector<std::string>()>;
  // fixedItems: the entries that always stand first.
  PortListBox(QStringList fixedItems, QWidget* parent);
  // Tests give their own devices.
  void setFinder(Finder finder) { m_finder = std::move(finder); }
  // Puts the devices present after the fixed entries; the text stays as it is.
  void refreshDevices();
  void showPopup() override;

 private:
  int m_fixed;
  Finder m_finder;
};

}  // namespace fc
