#pragma once
// The actor permission audit: per actor, the permissions it holds
// (has_permission) against those its work requires (requires_permission on
// a use case it performs, or on an API such a use case invokes); and the
// permission checks that turn the same facts into warnings.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/access/permission_paths.h"
#include "core/diagnostics/diagnostic.h"

namespace trovlet::access {

enum class AuditStatus : uint8_t { Ok, Missing, Excess };

// "ok", "missing", "excess".
std::string_view audit_status_text(AuditStatus status);

struct ActorPermissionAuditRow {
  ActorKey actor;
  PermissionKey permission;
  bool assigned = false;
  bool required = false;
  AuditStatus status = AuditStatus::Ok;
  // Ordered by use-case id; for one use case the direct path first, then
  // the paths through APIs by API id; each once.
  std::vector<RequirementPath> required_by;
};

struct ActorPermission {
  ActorKey actor;
  PermissionKey permission;

  friend bool operator==(const ActorPermission&, const ActorPermission&) = default;
};

struct ActorPermissionHash {
  size_t operator()(const ActorPermission& p) const {
    return std::hash<ActorKey>{}(p.actor) * 31 + std::hash<PermissionKey>{}(p.permission);
  }
};

// The audit's working maps; only looked up.
using HeldPermissions = std::unordered_map<ActorKey, std::unordered_set<PermissionKey>>;
using PermissionRequirements = std::unordered_map<ActorPermission, std::vector<RequirementPath>, ActorPermissionHash>;

// One row per (actor, permission) held or required, ordered by actor id,
// then permission id.
std::vector<ActorPermissionAuditRow> actor_permission_audit(const Model& model);
ActorPermissionAuditRow audit_row(const ActorPermission& pair, const HeldPermissions& held,
                                  const PermissionRequirements& requirements, const Model& model);

// Warnings: use cases that require a permission but have no actor (41),
// invoking use cases without actors of APIs that require one (43), then the
// audit's missing (45) and excess (46) rows. Use cases and APIs in id order.
Diagnostics check_permissions(const Model& model);

}  // namespace trovlet::access
