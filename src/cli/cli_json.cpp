#include "cli_json.h"

#include "link/hex.h"

namespace fc::cli {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none
// (a stray continuation, a cut-off or overlong sequence, a surrogate).
size_t utf8Length(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string jsonString(const std::string& s) {
  std::string o = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      o += '\\';
      o += char(c);
    } else if (c < 0x20) {
      static const char* const kHex = "0123456789abcdef";
      o += "\\u00";
      o += kHex[c >> 4];
      o += kHex[c & 15];
    } else if (c >= 0x80) {
      // A reader takes JSON as UTF-8 only: a byte that is not part of a
      // whole character (a file name in another code page) would make the
      // line unreadable, so it stands as the replacement character.
      const size_t n = utf8Length(s, i);
      if (n == 0) {
        o += "\\ufffd";
        ++i;
        continue;
      }
      o.append(s, i, n);
      i += n;
      continue;
    } else {
      o += char(c);
    }
    ++i;
  }
  return o + "\"";
}

JsonObject& JsonObject::raw(const std::string& key, const std::string& json) {
  if (!m_body.empty()) m_body += ',';
  m_body += jsonString(key) + ":" + json;
  return *this;
}

JsonObject& JsonObject::add(const std::string& key, const std::vector<JsonObject>& values) {
  std::string a = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) a += ',';
    a += values[i].text();
  }
  return raw(key, a + "]");
}

JsonObject& JsonObject::add(const std::string& key, const std::vector<std::string>& values) {
  std::string a = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) a += ',';
    a += jsonString(values[i]);
  }
  return raw(key, a + "]");
}

JsonObject& JsonObject::bytes(const std::string& key, const uint8_t* b, size_t n) {
  std::vector<std::string> v;
  for (size_t i = 0; i < n; ++i) v.push_back(ByteToHex(b[i]));
  return add(key, v);
}

}  // namespace fc::cli
