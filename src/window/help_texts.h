#pragma once
#include <string>
#include <vector>

namespace fc {

const std::vector<std::string>& eventCodeHelp();  // Memo1
const std::vector<std::string>& parameterHelp();  // Memo2

}  // namespace fc
