#include "font_warmup.h"

#ifdef FC_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace fc {

FontWarmup::FontWarmup() {
#ifdef FC_HAVE_FONTCONFIG
  // Should the main thread get to fontconfig first after all, fontconfig
  // keeps one of the two configurations and drops the other.
  m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmup::~FontWarmup() { wait(); }

void FontWarmup::wait() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace fc
