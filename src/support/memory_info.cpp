/*
 * Measures how much memory the process may still take and how much its heap holds. The headroom is
 * the smallest of what the address space limit and the memory cgroups leave, where a source that
 * is unlimited or cannot be read counts as no limit. The cgroup part works on the texts of
 * /proc/self/cgroup and /proc/self/mountinfo passed in by the caller, but reads the limit and
 * usage files itself from the folders they lead to. Physical memory is reported separately and
 * does not enter the headroom.
 */
#include "support/memory_info.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(TROVLET_JEMALLOC)
#include <jemalloc/jemalloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trovlet {

uint64_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 when it cannot tell, which the cast below would turn into a huge size; 0
  // stands for unknown instead.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

namespace {

// As the largest uint64_t it is neutral in std::min, so any real limit replaces it.
constexpr uint64_t kNoLimit = UINT64_MAX;

// The parts are views into `text`, which must outlive them. There is always at least one part,
// even for an empty text, so front() on the result is valid; a final separator adds an empty last
// part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<uint64_t> parse_count(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be one number: "max", "12 kB" and a value too large for 64 bits all give
  // nullopt.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Reads to the end of the stream rather than asking for a size first, as files under /proc report
// a size of 0.
std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A mount point as mountinfo writes it: space, tab, line feed and backslash
// as three octal digits after a backslash.
std::string unescape_mount_path(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string_view digits = text.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // For example, \040 becomes 0 * 64 + 4 * 8 + 0 = 32, a space.
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

struct CgroupMount {
  std::string root;   // the hierarchy's directory the mount shows
  std::string point;  // where it is mounted
};

// The folder of the cgroup `path` under the mount; the mount's own folder
// when the path lies outside what it shows (a cgroup namespace).
std::string cgroup_folder(const CgroupMount& mount, std::string_view path) {
  std::string_view root = mount.root;
  // With root "/" the whole path is appended to the mount point. With root "/a" the path "/a/b"
  // gives the point followed by "/b", and the test for a slash keeps "/ab" from counting as inside
  // "/a".
  if (root == "/") root = "";
  if (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/'))
    return mount.point + std::string(path.substr(root.size()));
  return mount.point;
}

// The value of `key` in a memory.stat text; 0 when absent.
uint64_t stat_value(std::string_view stat, std::string_view key) {
  for (std::string_view line : split(stat, '\n')) {
    // The space must follow directly, so that a longer key starting with the same letters is not
    // taken for this one.
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') continue;
    return parse_count(line.substr(key.size() + 1)).value_or(0);
  }
  return 0;
}

// The file names and the key differ between the two cgroup versions; the walk over the folders is
// the same for both.
struct CgroupFiles {
  const char* limit;
  const char* usage;
  const char* inactive_file;  // the memory.stat key of reclaimable file pages
};

// The least headroom from `folder` up to the mount point.
uint64_t headroom_up_from(std::string folder, const std::string& top, const CgroupFiles& files) {
  // A cgroup is also bound by the limits of its ancestors, so each level up to the mount point is
  // read and the smallest remainder kept.
  uint64_t headroom = kNoLimit;
  for (;;) {
    const std::optional<std::string> limit_text = read_small_file(folder + "/" + files.limit);
    const std::optional<uint64_t> limit = limit_text ? parse_count(*limit_text) : std::nullopt;
    // "max" (v2) reads as no number; v1 writes a number near 2^63 for none.
    if (limit && *limit < (uint64_t{1} << 62)) {
      const std::optional<std::string> usage_text = read_small_file(folder + "/" + files.usage);
      uint64_t usage = usage_text ? parse_count(*usage_text).value_or(0) : 0;
      // Inactive file pages can be reclaimed, so they are not held against the limit: with a limit
      // of 1000 MB, 700 MB in use and 200 MB of such pages, 500 MB remain. Both subtractions are
      // clamped, so usage above the limit gives 0 instead of wrapping round.
      if (std::optional<std::string> stat = read_small_file(folder + "/memory.stat"))
        usage -= std::min(usage, stat_value(*stat, files.inactive_file));
      headroom = std::min(headroom, *limit - std::min(*limit, usage));
    }
    if (folder.size() <= top.size()) return headroom;
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash < top.size()) return headroom;
    // Cuts off the last component: from /sys/fs/cgroup/a/b the walk goes to /sys/fs/cgroup/a and
    // then to /sys/fs/cgroup, where it ends.
    folder.resize(slash);
  }
}

uint64_t address_space_headroom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  const std::optional<std::string> statm = read_small_file("/proc/self/statm");
  const long page_size = sysconf(_SC_PAGESIZE);
  if (!statm || page_size <= 0) return kNoLimit;
  // The first field of statm is the total virtual size in pages, the quantity that RLIMIT_AS
  // restricts; resident memory would be the wrong measure here.
  const std::optional<uint64_t> pages = parse_count(split(*statm, ' ').front());
  if (!pages) return kNoLimit;
  const uint64_t used = *pages * static_cast<uint64_t>(page_size);
  const auto cap = static_cast<uint64_t>(limit.rlim_cur);
  return cap - std::min(cap, used);
}

}  // namespace

uint64_t cgroup_memory_headroom(std::string_view self_cgroup, std::string_view mountinfo) {
  std::optional<CgroupMount> v1;
  std::optional<CgroupMount> v2;
  for (std::string_view line : split(mountinfo, '\n')) {
    const std::vector<std::string_view> fields = split(line, ' ');
    // id parent device root point options [optional fields] - type source super-options
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    // The number of optional fields varies, so the type and the super-options are found by their
    // distance from the dash. Blank and short lines drop out here.
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    CgroupMount mount{unescape_mount_path(fields[3]), unescape_mount_path(fields[4])};
    if (type == "cgroup2" && !v2) v2 = std::move(mount);
    if (type == "cgroup" && !v1) {
      // Version 1 can mount each controller as a hierarchy of its own, and the super-options name
      // the controllers; only the mount with "memory" has the files needed.
      const std::vector<std::string_view> options = split(dash[3], ',');
      if (std::find(options.begin(), options.end(), "memory") != options.end()) v1 = std::move(mount);
    }
  }
  uint64_t headroom = kNoLimit;
  for (std::string_view line : split(self_cgroup, '\n')) {
    // hierarchy-id:controllers:path
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    // Also skips the empty part after the final line feed. Only the first two colons separate
    // fields, so a path may contain more of them.
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    // The version 2 line looks like "0::/a/b": hierarchy 0, no controllers, path "/a/b". A version
    // 1 line such as "4:memory:/a" names its controllers and takes the other branch.
    if (controllers.empty() && line.substr(0, first) == "0" && v2) {
      headroom = std::min(headroom, headroom_up_from(cgroup_folder(*v2, path), v2->point,
                                                     {"memory.max", "memory.current", "inactive_file"}));
    } else if (v1) {
      const std::vector<std::string_view> names = split(controllers, ',');
      if (std::find(names.begin(), names.end(), "memory") != names.end())
        headroom = std::min(headroom, headroom_up_from(cgroup_folder(*v1, path), v1->point,
                                                       {"memory.limit_in_bytes", "memory.usage_in_bytes",
                                                        "total_inactive_file"}));
    }
  }
  return headroom;
}

// The result is UINT64_MAX when neither source sets a limit, so callers must expect that value. If
// either /proc file cannot be read, the address space limit alone decides.
uint64_t memory_headroom_bytes() {
  uint64_t headroom = address_space_headroom();
  const std::optional<std::string> self_cgroup = read_small_file("/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read_small_file("/proc/self/mountinfo");
  if (self_cgroup && mountinfo) headroom = std::min(headroom, cgroup_memory_headroom(*self_cgroup, *mountinfo));
  return headroom;
}

uint64_t heap_bytes_in_use() {
#if defined(TROVLET_JEMALLOC)
  // jemalloc's statistics are a snapshot taken when the epoch advances.
  uint64_t epoch = 1;
  size_t size = sizeof epoch;
  // Writing the epoch makes jemalloc refresh its statistics; without this call the figure read
  // below could be out of date. A failure of either call is reported as 0.
  if (mallctl("epoch", &epoch, &size, &epoch, size) != 0) return 0;
  size_t allocated = 0;
  size = sizeof allocated;
  if (mallctl("stats.allocated", &allocated, &size, nullptr, 0) != 0) return 0;
  return allocated;
#elif defined(__GLIBC__)
  // Large blocks are mapped apart from the arenas and counted apart.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

}  // namespace trovlet
