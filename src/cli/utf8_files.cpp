/*
 * On Windows each call converts between UTF-8 and UTF-16 and uses the wide system function;
 * elsewhere the bytes pass unchanged to the standard library.
 */
#include "utf8_files.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace fc::cli {

#ifdef _WIN32

namespace {

// The first call only measures, the second fills. The length is passed explicitly, so no
// terminator is counted in n.
std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Here -1 makes the count include the terminator: "ab" gives 3 and is cut back to 2. A count of 0
// is a failure and 1 an empty text; both give an empty string.
std::string utf8(const wchar_t* w) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(size_t(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.resize(size_t(n - 1));
  return s;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  // If the command line cannot be split, the narrow arguments serve instead, in whatever code page
  // they came.
  if (w == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> out;
  for (int i = 1; i < n; ++i) out.push_back(utf8(w[i]));
  ::LocalFree(w);
  return out;
}

std::FILE* openUtf8(const std::string& path, const char* mode) {
  return ::_wfopen(wide(path).c_str(), wide(mode).c_str());
}

bool replaceUtf8(const std::string& from, const std::string& to) {
  return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool removeUtf8(const std::string& path) { return ::_wremove(wide(path).c_str()) == 0; }

#else

std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::FILE* openUtf8(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool replaceUtf8(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool removeUtf8(const std::string& path) { return std::remove(path.c_str()) == 0; }

#endif

}  // namespace fc::cli
