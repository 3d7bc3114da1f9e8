#include <new>
#include <stdexcept>

#include "cli/cli_main.h"
#include "support/out_of_memory.h"

int main(int argc, char** argv) {
  trovlet::install_out_of_memory_handler();
  // Sizes too large for any allocation fail without the handler.
  try {
    return trovlet::run_program(argc, argv);
  } catch (const std::bad_alloc&) {
    trovlet::exit_out_of_memory();
  } catch (const std::length_error&) {
    trovlet::exit_out_of_memory();
  }
}
