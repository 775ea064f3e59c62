#include "cli_json.h"

#include "link/hex.h"

namespace fc::cli {

std::string jsonString(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += char(c);
    } else if (c < 0x20) {
      static const char* const kHex = "0123456789abcdef";
      o += "\\u00";
      o += kHex[c >> 4];
      o += kHex[c & 15];
    } else {
      o += char(c);  // UTF-8 goes through as it is
    }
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
