#pragma once

namespace fc {

// fire-console's whole program: options, settings, window, demo, script.
int runConsole(int argc, char** argv);

}  // namespace fc
