#pragma once
// One JSON object on one line, built field by field.
#include <cstdint>
#include <string>
#include <vector>

namespace fc::cli {

std::string jsonString(const std::string& s);

class JsonObject {
 public:
  JsonObject& add(const std::string& key, const std::string& value) { return raw(key, jsonString(value)); }
  JsonObject& add(const std::string& key, const char* value) { return raw(key, jsonString(value)); }
  JsonObject& add(const std::string& key, long long value) { return raw(key, std::to_string(value)); }
  JsonObject& add(const std::string& key, int value) { return raw(key, std::to_string(value)); }
  JsonObject& add(const std::string& key, bool value) { return raw(key, value ? "true" : "false"); }
  JsonObject& add(const std::string& key, const JsonObject& value) { return raw(key, value.text()); }
  JsonObject& add(const std::string& key, const std::vector<JsonObject>& values);
  JsonObject& add(const std::string& key, const std::vector<std::string>& values);
  // Bytes as a list of two-digit hex strings.
  JsonObject& bytes(const std::string& key, const uint8_t* b, size_t n);
  JsonObject& raw(const std::string& key, const std::string& json);
  std::string text() const { return "{" + m_body + "}"; }

 private:
  std::string m_body;
};

}  // namespace fc::cli
