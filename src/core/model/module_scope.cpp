#include "core/model/module_scope.h"

namespace trovlet {

const FileScope& file_scope_of(const ModuleScope& scope, uint32_t file) {
  static const FileScope kEmpty{};
  return file < scope.file_scopes.size() ? scope.file_scopes[file] : kEmpty;
}

const std::optional<std::string>& file_module_of(const ModuleScope& scope, uint32_t file) {
  static const std::optional<std::string> kNone;
  return file < scope.file_modules.size() ? scope.file_modules[file] : kNone;
}

const std::set<std::string>& file_names_of(const ModuleScope& scope, uint32_t file) {
  static const std::set<std::string> kEmpty;
  return file < scope.file_names.size() ? scope.file_names[file] : kEmpty;
}

}  // namespace trovlet
