#pragma once
// The list of event codes the window shows on request (Memo1).
#include <string>
#include <vector>

namespace fc {

const std::vector<std::string>& eventCodeHelp();

}  // namespace fc
