#pragma once
// The key list: listing, counting, writing from a file, erasing, rights, and
// the key toggle that the group and extinguishing commands consult.
#include <QObject>
#include <QString>
#include <string>

#include "window/line_log.h"
#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class KeyFileParser;

// The open-file dialog's filter: text files first, all files second.
extern const char* const kKeyFileFilter;

class KeyListPanel : public QObject {
  Q_OBJECT
 public:
  explicit KeyListPanel(PanelContext& ctx);

  void sbViewTmClick();
  void sbKolTmClick();
  void sbWtmClick();
  void sbClrTmClick();
  void sbPravaTmClick();
  void sbAddNtmClick();

  // What a command that may carry the key number appends to its payload:
  // the text of edNtm while the toggle reads "+", else nothing; refused when
  // edNtm does not hold a whole key number.
  Checked<std::string> keySuffix() const;

 private:
  void showCount(int32_t count);
  // The whole file through the parser; false after the message box.
  bool readKeyFile(const QString& path, KeyFileParser& parser);

  PanelContext& m_ctx;
  LineLog* m_mmTm;
  SpeedButton* m_sbViewTm;
  SpeedButton* m_sbKolTm;
  Edit* m_edKolTm;
  SpeedButton* m_sbWtm;
  SpeedButton* m_sbClrTm;
  Edit* m_edNtm;
  SpeedButton* m_sbPravaTm;
  Edit* m_edPrava;
  SpeedButton* m_sbAddNtm;
  // The listing and the file write let the window run handlers in between.
  bool m_listing = false;
  bool m_stopListing = false;
  bool m_writing = false;
};

}  // namespace fc
