#pragma once
// What the machine offers in memory, for limits that keep a run from
// exhausting it, and what the process holds of it.

#include <cstdint>
#include <string_view>

namespace trovlet {

// The physical memory in bytes; 0 when the system does not say.
uint64_t physical_memory_bytes();

// What the process may still take before a limit set on it refuses it (the
// address-space limit, RLIMIT_AS) or has it killed (the memory limit of its
// cgroup or of one above it); UINT64_MAX when no limit is set.
uint64_t memory_headroom_bytes();

// The cgroup part of that, from the texts of /proc/self/cgroup and
// /proc/self/mountinfo: the least, over the process's memory cgroup and the
// ones above it, of the limit less the memory in use (reclaimable file pages
// not counted); UINT64_MAX when none has a limit or none can be read.
uint64_t cgroup_memory_headroom(std::string_view self_cgroup, std::string_view mountinfo);

// The bytes the program has allocated and not yet freed, as the allocator in
// use counts them (jemalloc's or the C library's); 0 when it does not say.
uint64_t heap_bytes_in_use();

}  // namespace trovlet
