#pragma once
// What the seven parameters mean for each device kind (Memo2).
#include <string>
#include <vector>

namespace fc {

const std::vector<std::string>& parameterHelp();

}  // namespace fc
