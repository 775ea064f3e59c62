#include "identity_panel.h"

#include <QScopedValueRollback>
#include <chrono>
#include <thread>

#include "identity.h"
#include "link/hex.h"
#include "window/make.h"

namespace fc {

namespace {

constexpr auto kSearchPause = std::chrono::milliseconds(20);

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

IdentityPanel::IdentityPanel(PanelContext& ctx, MaskEdit* meAdrK)
    : QObject(ctx.form), m_ctx(ctx), m_meAdrK(meAdrK) {
  QWidget* f = ctx.form;
  m_sbFindK = makeSpeedButton(f, "sbFindK", "ПоискК", "", 792, 16, 50);
  m_sbAVS = makeSpeedButton(f, "sbAVS", "АVSid", "Адр,Верс,Кол24,idПрг", 664, 16, 38);
  m_sgDataAVSId = makeControl<StringGrid>(f, "sgDataAVSId", 704, 17, 84, 19, 4, 1, 0);
  m_sgDataAVSId->setDefaultColWidth(17);
  m_sgDataAVSId->setColWidth(3, 31);
  m_sgDataAVSId->setEditable(true);
  // Only the address (0) and the chip count (2) can be typed into.
  m_sgDataAVSId->setKeyFilter([](int col, int, QChar c) -> std::optional<QChar> {
    if (col != 0 && col != 2) return std::nullopt;
    return hexKeyFilter(c);
  });

  connect(m_sbFindK, &QToolButton::clicked, this, [this] { sbFindKClick(); });
  connect(m_sbAVS, &QToolButton::clicked, this, [this] { sbAVSClick(); });
  connect(m_sgDataAVSId, &StringGrid::cellDoubleClicked2, this,
          [this](int, int) { sgDataAVSIdDblClick(); });
  // The cells are one controller's: with the address moved to another, a
  // double click would write the first one's bus address and chip count into
  // it (two controllers on one address, an event log looked for in the wrong
  // place).
  connect(m_meAdrK, &QLineEdit::textChanged, this, [this] {
    if (!m_following) setCells({}, {}, {}, {});
  });
}

void IdentityPanel::setCells(const QString& a, const QString& v, const QString& s,
                             const QString& id) {
  m_sgDataAVSId->setCell(0, 0, a);
  m_sgDataAVSId->setCell(1, 0, v);
  m_sgDataAVSId->setCell(2, 0, s);
  m_sgDataAVSId->setCell(3, 0, id);
}

void IdentityPanel::sbAVSClick() {
  if (!m_ctx.exchange(identityRead())) {
    setCells({}, {}, {}, {});  // no stale identity beside a failure
    return;
  }
  const uint8_t* r = m_ctx.state.replyBuffer.data();
  const IdentityCells c = decodeIdentity(r);
  setCells(q(c.address), q(c.version), q(c.chips), q(c.programId));
  m_ctx.state.eventMemoryTop = eventMemoryTopFor(r[4]);
  m_ctx.link.setStatus("");
}

void IdentityPanel::sgDataAVSIdDblClick() {
  const std::string address = m_sgDataAVSId->cell(0, 0).toStdString();
  const std::string chips = m_sgDataAVSId->cell(2, 0).toStdString();
  const auto write = identityWrite(address, chips);
  if (m_ctx.refused(write)) return;
  // A failed count write does not hold back the address, but the address's
  // success must not cover it: the first failure stays in view.
  const Result chipsWritten = m_ctx.exchange(write->chips);
  const Result addressWritten = m_ctx.exchange(write->address);
  if (addressWritten) {
    // The same controller, now at its new address.
    const QScopedValueRollback following(m_following, true);
    m_meAdrK->setMaskText(QString::fromStdString(address));
  }
  m_ctx.link.keepInView(chipsWritten ? addressWritten : chipsWritten);
}

void IdentityPanel::sbFindKClick() {
  if (!m_ctx.link.open) {
    m_ctx.link.setStatus(ResultCode::PortClosed);
    return;
  }
  m_searching = !m_searching;
  if (!m_searching) {
    m_ctx.link.setStatus("Не найден");
    return;  // the running search ends at its next step
  }
  // Stopped and started again within one pause: the running loop carries on.
  if (m_searchLoop) return;

  const QScopedValueRollback loop(m_searchLoop, true);
  const unsigned link = m_ctx.link.changes;
  const uint8_t start = searchStart(HexToByte(m_meAdrK->maskText().toStdString()));
  const auto found = searchAddress(
      m_ctx.tx, start,
      [this](uint8_t a) { m_meAdrK->setMaskText(QString::fromStdString(ByteToHex(a))); },
      [this, link] {
        processMessages();
        std::this_thread::sleep_for(kSearchPause);
        return m_searching && !m_ctx.closing && m_ctx.link.changes == link;
      });
  m_searching = false;
  if (found) m_ctx.link.setStatus("O.Key, АдрК=" + ByteToHex(*found));
  else m_ctx.link.setStatus("Не найден");
}

}  // namespace fc
