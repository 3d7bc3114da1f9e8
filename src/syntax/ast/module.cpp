#include "syntax/ast/module.h"

namespace trovlet {

std::string module_path_text(const std::vector<std::string>& segments) {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += '.';
    out += segments[i];
  }
  return out;
}

}  // namespace trovlet
