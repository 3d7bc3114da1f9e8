#include "cli/cli_main.h"

int main(int argc, char** argv) { return trovlet::run_program(argc, argv); }
