#pragma once
// fire-cli keeps every text, file names included, in UTF-8. Windows hands a
// program its arguments and opens its files in the ANSI code page, where a
// name in Cyrillic letters on a Western system (or any letter outside the
// code page) turns into question marks: there the arguments are taken from
// the wide command line and the files are opened by their wide names.
#include <cstdio>
#include <string>
#include <vector>

namespace fc::cli {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> utf8Arguments(int argc, char** argv);

std::FILE* openUtf8(const std::string& path, const char* mode);
// Puts `from` in the place of `to`, replacing it; both on the disk when it returns.
bool replaceUtf8(const std::string& from, const std::string& to);
bool removeUtf8(const std::string& path);

}  // namespace fc::cli
