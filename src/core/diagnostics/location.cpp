#include "core/diagnostics/location.h"

#include "support/utf8.h"

namespace trovlet {

LineColumn line_column(std::string_view text, size_t offset) {
  LineColumn at;
  size_t pos = 0;
  while (pos < text.size() && pos < offset) {
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
    size_t length = utf8_sequence_length(lead);
    pos += length <= text.size() - pos ? length : text.size() - pos;
  }
  return at;
}

}  // namespace trovlet
