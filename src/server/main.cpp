/*
 * Hands the arguments to RunCommandLine and exits with its result.
 */
#include "server/command_line.h"

int main(int argc, char** argv) { return bg::server::RunCommandLine(argc, argv); }
