#pragma once
// Declaration: one top-level item of a parsed file.

#include <cstdint>
#include <variant>

#include "syntax/ast/element.h"
#include "syntax/ast/module.h"
#include "syntax/ast/property.h"
#include "syntax/ast/statement.h"

namespace trovlet {

enum class DeclarationKind : uint8_t { Module, Import, Element, Statement, Property };

struct Declaration {
  std::variant<ModuleDecl, ImportDecl, ElementDecl, Statement, PropertyDecl> value;

  DeclarationKind kind() const { return static_cast<DeclarationKind>(value.index()); }
  // The payload's span, covering the whole declaration.
  Span span() const;
};

}  // namespace trovlet
