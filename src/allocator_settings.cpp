// jemalloc's settings, read when the first allocation starts it; MALLOC_CONF
// in the environment still overrides them. Joins only programs that link
// jemalloc.
//
// narenas:1 — one arena for every thread: the syntax trees are parsed on
// worker threads and freed by the model build on the main thread, and one
// arena lets the model reuse their memory instead of faulting in fresh
// pages; the per-thread caches keep the shared arena's lock rare.
// dirty_decay_ms:100, muzzy_decay_ms:0 — freed pages not reused within a
// tenth of a second go back to the system at once, which keeps the peak
// lower at no measured cost; sooner costs time in page faults.

#include <jemalloc/jemalloc.h>

const char* malloc_conf = "narenas:1,dirty_decay_ms:100,muzzy_decay_ms:0";
