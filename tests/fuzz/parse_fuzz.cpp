// Any text must parse without crashing, and every error must render.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/ast/outline.h"
#include "syntax/parse.h"

// Hands the bytes to the parser as one text, then words each error in two forms and outlines each
// declaration, even beside errors. Returning 0 lets texts with errors into the corpus too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  trovlet::ParsedFile file = trovlet::parse(text);
  for (const trovlet::ParseError& error : file.errors()) {
    (void)trovlet::render_parse_error(error);
    (void)trovlet::parse_error_debug(error);
  }
  for (const trovlet::Declaration& decl : file.declarations) (void)trovlet::declaration_outline(decl);
  return 0;
}
