#pragma once
// Declaration: one top-level item of a parsed file.

#include <cstdint>
#include <variant>

#include "syntax/ast/element.h"
#include "syntax/ast/module.h"
#include "syntax/ast/property.h"
#include "syntax/ast/statement.h"
#include "support/box.h"

namespace trovlet {

enum class DeclarationKind : uint8_t { Module, Import, Element, Statement, Property };

struct Declaration {
  // Statements are many: the larger import, element and property
  // declarations are boxed so that a declaration costs the size of a
  // statement.
  std::variant<ModuleDecl, Box<ImportDecl>, Box<ElementDecl>, Statement, Box<PropertyDecl>> value;

  DeclarationKind kind() const { return static_cast<DeclarationKind>(value.index()); }
  // The payload's span, covering the whole declaration.
  Span span() const;

  // The import declaration, or null for another kind.
  const ImportDecl* import() const {
    const auto* boxed = std::get_if<Box<ImportDecl>>(&value);
    return boxed ? boxed->get() : nullptr;
  }

  // The element declaration, or null for another kind.
  const ElementDecl* element() const {
    const auto* boxed = std::get_if<Box<ElementDecl>>(&value);
    return boxed ? boxed->get() : nullptr;
  }
  ElementDecl* element() {
    auto* boxed = std::get_if<Box<ElementDecl>>(&value);
    return boxed ? boxed->get() : nullptr;
  }

  // The temporal property, or null for another kind.
  const PropertyDecl* property() const {
    const auto* boxed = std::get_if<Box<PropertyDecl>>(&value);
    return boxed ? boxed->get() : nullptr;
  }
};

}  // namespace trovlet
