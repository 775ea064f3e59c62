#pragma once
// The reaction table: sgRe with its row labels, the count and the table
// read and write. "Соб" and the event-code memo it shows belong to the main
// panel; the grid's row 1 is placed level with it.
#include <QObject>

#include "counted_table_view.h"

namespace fc {

class ReactionTablePanel : public QObject {
  Q_OBJECT
 public:
  explicit ReactionTablePanel(PanelContext& ctx);

  void sbKolReClick() { m_table->readCountAndTable(); }
  void btWkolReClick() { m_table->writeCount(); }
  void btWreakClick() { m_table->writeTable(); }

  StringGrid* sgRe() const { return m_table->grid(); }

 private:
  CountedTable* m_table;
};

}  // namespace fc
