#pragma once
// The timer table: sgTimeT with its four row labels, the count and the
// table read and write.
#include <QObject>

#include "counted_table_view.h"

namespace fc {

class TimerTablePanel : public QObject {
  Q_OBJECT
 public:
  explicit TimerTablePanel(PanelContext& ctx);

  void sbKolTTClick() { m_table->readCountAndTable(); }
  void btWkolTTClick() { m_table->writeCount(); }
  void btWrTimeTClick() { m_table->writeTable(); }

  StringGrid* sgTimeT() const { return m_table->grid(); }

 private:
  CountedTable* m_table;
};

}  // namespace fc
