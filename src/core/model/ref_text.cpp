/*
 * Builds reference text from the path outwards: parts billing and Invoice give billing.Invoice, a
 * kind qualifier goes in front, and a column is appended last.
 */
#include "core/model/ref_text.h"

namespace trovlet {

std::string qualified_name(const QRef& ref) {
  std::string path;
  for (size_t i = 0; i < ref.parts.size(); ++i) {
    if (i > 0) path += '.';
    path += ref.parts[i];
  }
  if (!ref.kind_qualifier) return path;
  std::string out(node_kind_word(*ref.kind_qualifier));
  return out + "::" + path;
}

std::string qualified_column_name(const QualifiedColumnRef& ref) { return qualified_name(ref.entity) + "." + std::string(ref.column); }

}  // namespace trovlet
