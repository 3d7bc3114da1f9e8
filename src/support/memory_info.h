#pragma once
// What the machine offers in memory, for limits that keep a run from
// exhausting it, and what the process holds of it.

#include <cstdint>

namespace trovlet {

// The physical memory in bytes; 0 when the system does not say.
uint64_t physical_memory_bytes();

// The bytes the program has allocated and not yet freed, as the allocator in
// use counts them (jemalloc's or the C library's); 0 when it does not say.
uint64_t heap_bytes_in_use();

}  // namespace trovlet
