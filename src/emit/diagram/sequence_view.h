#pragma once
// The selection of the sequence diagram: one section per use case in scope
// that reads or writes entities, sorted by id, and the participants they
// need (actors, screens, APIs, entities, and the System stand-in). The
// request runs from the use case's actor through its first screen to its
// first API, reads come back from entities, and the writes are grouped into
// the transaction units that transaction_boundaries infers.

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/access/transactions.h"
#include "emit/diagram/diagram_names.h"
#include "emit/emit_options.h"

namespace trovlet {

// The participant that stands for the system when a use case invokes no
// API, and for a use case without actor.
inline constexpr std::string_view kSequenceSystem = "System";

struct SequenceParticipant {
  NodeId node;
  std::string_view name;
  std::string_view label;
};

struct SequenceWrite {
  std::string_view writer;  // the writing API, the first API, or System
  std::string_view entity;
  access::WriteOp op = access::WriteOp::Create;
  // Written on its own beside a foreign-key transaction: noted as such.
  bool unlinked = false;
};

struct SequenceGroup {
  access::TxGroupKind kind = access::TxGroupKind::ApiAtomic;
  std::vector<SequenceWrite> writes;
};

struct SequenceSection {
  std::string_view usecase_label;
  std::string_view actor;  // the actor's name, or System
  std::optional<SequenceParticipant> screen;
  // The first invoked API; none when the use case invokes no API, whose
  // calls then go to System.
  std::optional<std::string_view> first_api;
  // (reader, entity): the invoked APIs' reads, then the use case's own,
  // which its first API (or System) makes.
  std::vector<std::pair<std::string_view, std::string_view>> reads;
  std::vector<SequenceGroup> groups;
  std::vector<SequenceWrite> ungrouped;
};

struct SequenceDiagram {
  DiagramNames names;
  // Each list by id, equal ids in arena order.
  std::vector<SequenceParticipant> actors;
  std::vector<SequenceParticipant> screens;
  std::vector<SequenceParticipant> apis;
  std::vector<SequenceParticipant> entities;
  // Some use case invokes no API, so System takes part.
  bool needs_system = false;
  // Empty when no use case in scope reads or writes an entity.
  std::vector<SequenceSection> sections;
};

SequenceDiagram select_sequence_diagram(const Model& model, const EmitOptions& options,
                                        const ReservedWords& reserved = {});

// "create", "update" or "delete".
std::string_view write_op_word(access::WriteOp op);
// "transaction (API atomic boundary)" or "transaction (inferred from FK)".
std::string_view transaction_group_label(access::TxGroupKind kind);

}  // namespace trovlet
