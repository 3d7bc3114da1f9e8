#pragma once
// A generated document together with what it could not write as the model
// says (an element left out, renamed or normalised), one warning text each,
// for the command to print on standard error.

#include <string>
#include <vector>

namespace trovlet {

struct ExportedText {
  std::string text;
  std::vector<std::string> warnings;
};

}  // namespace trovlet
