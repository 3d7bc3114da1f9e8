#pragma once

namespace trovlet {

// Parses the command line, runs one command and returns the process's exit
// status; a failed command's error is printed on standard error first.
int run_program(int argc, char** argv);

}  // namespace trovlet
