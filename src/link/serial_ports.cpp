#include "serial_ports.h"

#include <algorithm>
#include <dirent.h>

namespace fc {

namespace {

std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  ::closedir(d);
  return out;
}

// "ttyUSB2" before "ttyUSB10".
bool numberOrder(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t i = s.size();
    while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
    return std::make_pair(s.substr(0, i), s.size() - i);
  };
  const auto [pa, da] = split(a);
  const auto [pb, db] = split(b);
  if (pa != pb) return pa < pb;
  if (da != db) return da < db;
  return a < b;
}

}  // namespace

std::vector<std::string> presentSerialDevices(const std::string& devRoot) {
  std::vector<std::string> out;
  std::vector<std::string> byId = names(devRoot + "/serial/by-id");
  std::sort(byId.begin(), byId.end());
  for (const std::string& n : byId) out.push_back(devRoot + "/serial/by-id/" + n);
  const std::vector<std::string> dev = names(devRoot);
  for (const char* prefix : {"ttyACM", "ttyUSB"}) {
    std::vector<std::string> ttys;
    for (const std::string& n : dev)
      if (n.rfind(prefix, 0) == 0 && n.size() > std::char_traits<char>::length(prefix)) ttys.push_back(n);
    std::sort(ttys.begin(), ttys.end(), numberOrder);
    for (const std::string& n : ttys) out.push_back(devRoot + "/" + n);
  }
  return out;
}

}  // namespace fc
