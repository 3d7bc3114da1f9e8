/*
 * Joins path segments with dots: shop and orders give "shop.orders".
 */
#include "syntax/ast/module.h"

#include <fmt/format.h>

namespace trovlet {

std::string module_path_text(const std::vector<std::string>& segments) {
  return fmt::format("{}", fmt::join(segments, "."));
}

}  // namespace trovlet
