#include "main_panel.h"

#include <QTextDocument>

#include "devices/params_help.h"
#include "poll/event_help.h"
#include "link/hex.h"
#include "window/make.h"

namespace fc {

namespace {

QStringList toLines(const std::vector<std::string>& v) {
  QStringList out;
  for (const auto& s : v) out << QString::fromStdString(s);
  return out;
}

}  // namespace

MainPanel::MainPanel(PanelContext& ctx, MaskEdit* meAdrK)
    : QObject(ctx.form), m_ctx(ctx), m_meAdrK(meAdrK) {
  QWidget* f = ctx.form;
  m_spAddrK = makeControl<SpinButton>(f, "spAddrK", 645, 16, 15, 21);

  m_memo1 = makeControl<Memo>(f, "Memo1", 40, 448, 617, 110);
  m_memo1->setReadOnly(true);
  m_memo1->setLines(toLines(eventCodeHelp()));
  m_memo1->hide();
  m_memo2 = makeControl<Memo>(f, "Memo2", 101, 128, 332, 123);
  m_memo2->setLines(toLines(parameterHelp()));
  // Its columns are runs of blanks; a Tab goes on to the next control
  // instead of into the text, where it kept the keyboard for good.
  m_memo2->setTabChangesFocus(true);
  m_memo2->hide();
  // The help texts were laid out to fill their memos: no scroll bars, thin
  // margins, and letters a shade closer than the window's own.
  for (Memo* m : {m_memo1, m_memo2}) {
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->document()->setDocumentMargin(2);
    QFont font = m->font();
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    m->setFont(font);
  }

  m_stSobReac = makeControl<StaticText>(f, "stSobReac", 8, 600, 26, 16);
  m_stSobReac->setText("Соб");
  m_stSobReac->setToolTip("Коды событий");
  m_stParam = makeControl<StaticText>(f, "stParam", 258, 118, 22, 16);
  m_stParam->setText("Пар");
  m_stParam->setToolTip("Параметры АД");

  m_sbHexTxt = makeSpeedButton(f, "sbHexTxt", "txt", "", 404, 200, 30, 18);

  connect(m_spAddrK, &SpinButton::upClicked, this, [this] { spAddrKUpClick(); });
  connect(m_spAddrK, &SpinButton::downClicked, this, [this] { spAddrKDownClick(); });
  connect(m_stSobReac, &StaticText::clicked, this, [this] { stSobReacClick(); });
  connect(m_stParam, &StaticText::clicked, this, [this] { stParamClick(); });
  connect(m_sbHexTxt, &QToolButton::clicked, this, [this] { sbHexTxtClick(); });
}

void MainPanel::stepAddress(int delta) {
  const uint8_t now = HexToByte(m_meAdrK->maskText().toStdString());
  m_meAdrK->setMaskText(QString::fromStdString(ByteToHex(static_cast<uint8_t>(now + delta))));
}

void MainPanel::spAddrKUpClick() { stepAddress(+1); }
void MainPanel::spAddrKDownClick() { stepAddress(-1); }

namespace {

// The help memos lie over other areas' controls, made after them: bring a
// memo to the top when it is shown.
void toggleOnTop(QWidget* memo) {
  const bool show = memo->isHidden();
  if (show) memo->raise();
  memo->setVisible(show);
}

}  // namespace

void MainPanel::stSobReacClick() { toggleOnTop(m_memo1); }
void MainPanel::stParamClick() { toggleOnTop(m_memo2); }

void MainPanel::sbHexTxtClick() {
  const DisplayMode next = displayMode() == DisplayMode::Hex ? DisplayMode::Text : DisplayMode::Hex;
  const std::string_view caption = displayModeCaption(next);
  m_sbHexTxt->setText(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
  emit displayModeChanged(next);
}

}  // namespace fc
