/*
 * Passes the arguments to runConsole, whose result becomes the exit code.
 */
#include "app/console_app.h"

int main(int argc, char** argv) { return fc::runConsole(argc, argv); }
