#pragma once
// Element declarations: `entity Order "Order" description "..." { id: Int @pk }`.
// An absent optional value and an empty list both mean the clause was not
// written; a clause record whose group had no clause is the empty record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/box.h"
#include "syntax/node_kind.h"
#include "syntax/span.h"

namespace trovlet {

// The clause texts own their strings: the model keeps these records as they are.
using OptText = std::optional<std::string>;
using TextList = std::vector<std::string>;

struct RequirementClauses {
  OptText priority;
  TextList source;
  TextList stakeholder;
  OptText owner;
  TextList acceptance;  // acceptance_criteria, acceptance [criteria]
  OptText status;
  OptText risk;
  OptText rationale;

  bool empty() const;
};

struct AdrClauses {
  OptText adr_status;
  TextList context;
  OptText decision;
  TextList consequence;
  TextList accepted;  // accepted_option, accepted
  TextList rejected;  // rejected_option, rejected
  TextList reason;

  bool empty() const;
};

struct ApiClauses {
  OptText method;
  OptText path;
  OptText idempotency;
  OptText mode;
  OptText auth;  // auth_scheme, auth

  bool empty() const;
};

struct NfrClauses {
  OptText metric;
  OptText target;
  OptText window;
  OptText slo;
  OptText availability;
  OptText resilience;
  OptText audit;
  OptText logging;
  OptText retention;
  OptText privacy;  // privacy_classification, privacy

  bool empty() const;
};

struct FieldClauses {
  OptText access;
  std::optional<bool> required;
  OptText source;  // source, input, derived

  bool empty() const;
};

struct UseCaseClauses {
  TextList precondition;
  TextList postcondition;
  TextList guard;
  TextList alternative;  // alternative_flow, alternative
  TextList error;        // error_condition, business_error, error

  bool empty() const;
};

// In the order of the type-name tokens.
enum class ColumnTypeKind : uint8_t { Int, String, Money, DateTime, Date, Bool, Decimal, Enum };

struct ColumnType {
  ColumnTypeKind kind = ColumnTypeKind::Int;
  std::vector<std::string> variants;  // owned: the model keeps the type  // Enum only: at least one, in source order
};

enum class AnnotationKind : uint8_t {
  Pk,             // @pk, @pk()
  PkColumns,      // @pk(a, b): columns
  Unique,         // @unique, @unique()
  UniqueColumns,  // @unique(a, b): columns
  Index,          // @index, @index()
  IndexColumns,   // @index(a, b): columns
  Check,          // @check("..."): text
  Null,           // @null
  Default,        // @default(v): text
  Label,          // @label("..."): text
  SoftDelete,     // @soft_delete
  History,        // @history
  Tenant,         // @tenant
  Derived,        // @derived("..."): text
};

struct Annotation {
  AnnotationKind kind = AnnotationKind::Pk;
  std::vector<std::string_view> columns;  // the *Columns kinds: at least one name
  std::string_view text;             // Check, Default, Label, Derived
};

// One column line: `name: Type @annotation ...`.
struct ColumnDecl {
  std::string_view name;
  ColumnType column_type;
  std::vector<Annotation> annotations;
  Span span;  // from the name to the line's last token
};

// The clause groups after the description clause, each made on first need:
// a group is large, and a declaration mostly writes one group or none.
struct ElementClauseGroups {
  std::optional<Box<RequirementClauses>> requirement;
  std::optional<Box<AdrClauses>> adr;
  std::optional<Box<ApiClauses>> api;
  std::optional<Box<NfrClauses>> nfr;
  std::optional<Box<FieldClauses>> field;
  std::optional<Box<UseCaseClauses>> usecase;
};

// The clause groups of a declaration, for reading: a group that was not
// written reads as empty. Valid while the declaration is.
struct ElementClauses {
  const RequirementClauses& requirement;
  const AdrClauses& adr;
  const ApiClauses& api;
  const NfrClauses& nfr;
  const FieldClauses& field;
  const UseCaseClauses& usecase;
};

// The clause groups of a declaration, for writing, every one made.
struct ElementClausesToFill {
  RequirementClauses& requirement;
  AdrClauses& adr;
  ApiClauses& api;
  NfrClauses& nfr;
  FieldClauses& field;
  UseCaseClauses& usecase;
};

struct ElementDecl {
  NodeKind kind = NodeKind::Actor;
  std::string_view name;
  std::string_view label;  // possibly empty
  std::optional<std::string_view> description;
  // None while no clause of a group is written: most declarations write
  // none. Read them through clauses_of.
  std::optional<Box<ElementClauseGroups>> clauses;
  std::vector<ColumnDecl> columns;  // empty without a block
  Span span;                        // from the element keyword to the last token consumed
};

// The declaration's clause groups; all empty when it writes none.
ElementClauses clauses_of(const ElementDecl& decl);
// The clause groups to write clauses into, all made.
ElementClausesToFill clauses_to_fill(ElementDecl& decl);
// One clause group to write a clause into, made on first need.
template <class Group>
Group& clause_group_to_fill(ElementDecl& decl, std::optional<Box<Group>> ElementClauseGroups::*group) {
  if (!decl.clauses) decl.clauses.emplace(ElementClauseGroups{});
  std::optional<Box<Group>>& held = (**decl.clauses).*group;
  if (!held) held.emplace(Group{});
  return **held;
}

}  // namespace trovlet
