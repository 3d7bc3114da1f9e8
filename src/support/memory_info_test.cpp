#include "support/memory_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

// Cgroup trees written as the kernel shows them, mounted (in mountinfo's
// words) inside the test's folder.
class CgroupHeadroom : public TempDirTest {
 protected:
  void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string mountinfo() const {
    return fmt::format(
        "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "36 32 0:33 / {0}/v1\\040memory rw,relatime - cgroup cgroup rw,memory\n"
        "35 32 0:32 / {0}/cpu rw,relatime - cgroup cgroup rw,cpu\n"
        "42 32 0:39 /outer {0}/v2 rw,relatime shared:9 - cgroup2 cgroup2 rw\n",
        dir_.string());
  }
};

TEST_F(CgroupHeadroom, LeastOfTheCgroupAndItsAncestorsLessReclaimableFiles) {
  const std::string self_cgroup = "4:memory:/jobs/run\n3:cpu:/\n0::/outer/job\n";
  // No limit at all: v1 writes a number near 2^63, v2 "max".
  put(dir_ / "v1 memory/memory.limit_in_bytes", "9223372036854771712\n");
  put(dir_ / "v1 memory/jobs/run/memory.limit_in_bytes", "9223372036854771712\n");
  put(dir_ / "v2/job/memory.max", "max\n");
  EXPECT_EQ(cgroup_memory_headroom(self_cgroup, mountinfo()), UINT64_MAX);

  // v1: the parent's limit is the tighter one; its inactive file pages are
  // reclaimable and not counted as used.
  put(dir_ / "v1 memory/jobs/run/memory.limit_in_bytes", "8000\n");
  put(dir_ / "v1 memory/jobs/run/memory.usage_in_bytes", "1000\n");
  put(dir_ / "v1 memory/jobs/memory.limit_in_bytes", "5000\n");
  put(dir_ / "v1 memory/jobs/memory.usage_in_bytes", "3000\n");
  put(dir_ / "v1 memory/jobs/memory.stat", "cache 900\ntotal_inactive_file 500\n");
  EXPECT_EQ(cgroup_memory_headroom(self_cgroup, mountinfo()), 2500u);

  // v2 under a mount that shows /outer: /outer/job is v2/job.
  put(dir_ / "v2/job/memory.max", "4000\n");
  put(dir_ / "v2/job/memory.current", "2200\n");
  put(dir_ / "v2/job/memory.stat", "anon 1000\ninactive_file 400\n");
  EXPECT_EQ(cgroup_memory_headroom(self_cgroup, mountinfo()), 2200u);

  // Over the limit leaves nothing; no memory line, or no mount, no limit.
  put(dir_ / "v2/job/memory.current", "9000\n");
  EXPECT_EQ(cgroup_memory_headroom(self_cgroup, mountinfo()), 0u);
  EXPECT_EQ(cgroup_memory_headroom("3:cpu:/\n", mountinfo()), UINT64_MAX);
  EXPECT_EQ(cgroup_memory_headroom(self_cgroup, ""), UINT64_MAX);
}

// A cgroup namespace shows a path outside the mount's root: the mount's
// own folder is the process's cgroup.
TEST_F(CgroupHeadroom, PathOutsideTheMountReadsTheMountItself) {
  put(dir_ / "v2/memory.max", "1000\n");
  put(dir_ / "v2/memory.current", "100\n");
  EXPECT_EQ(cgroup_memory_headroom("0::/elsewhere\n", mountinfo()), 900u);
}

}  // namespace
}  // namespace trovlet
