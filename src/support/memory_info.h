#pragma once
// What the machine offers in memory, for limits that keep a run from
// exhausting it.

#include <cstdint>

namespace trovlet {

// The physical memory in bytes; 0 when the system does not say.
uint64_t physical_memory_bytes();

}  // namespace trovlet
