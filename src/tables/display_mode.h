#pragma once
// How the table grids show their cells: decoded texts or raw hex bytes.
// The caption of the display-mode button names the mode it is in.
#include <string_view>

namespace fc {

enum class DisplayMode { Hex, Text };

// "hex" or "txt".
inline std::string_view displayModeCaption(DisplayMode mode) { return mode == DisplayMode::Hex ? "hex" : "txt"; }
// Anything but "hex" reads as text, the mode the window starts in.
inline DisplayMode displayModeOfCaption(std::string_view caption) {
  return caption == "hex" ? DisplayMode::Hex : DisplayMode::Text;
}

}  // namespace fc
