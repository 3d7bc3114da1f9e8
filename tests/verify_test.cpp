// `verify` without --out writes into a directory of its own under TMPDIR:
// private, never a predictable name, removed after an ok result and kept
// after a failure, whose report points at the files in it. TLC itself runs
// in another private directory, which is always removed. The fake tlc
// under tests/fake_tlc stands in for TLC.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class VerifyWorkDirectory : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "tickets.trov") << "entity Ticket \"T\" { id: Int @pk status: Enum(open, closed) }\n"
                                            "event Closed \"C\"\ntransitions(Ticket.status, Closed, open -> closed)\n";
  }

  // Runs verify with TMPDIR inside the test's directory; the work directory
  // it named on its first "wrote" line, if any.
  fs::path verify(const std::string& path, const std::string& mode) {
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"verify", "tickets.trov"};
    request.cwd = dir_;
    request.env = {"TMPDIR=" + (dir_ / "tmp").string(), "PATH=" + path, "FAKE_TLC_MODE=" + mode};
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok());
    if (!run.ok()) return {};
    output_ = *run;
    std::smatch found;
    if (!std::regex_search(output_.out, found, std::regex("wrote (.*)/TrovSpec\\.tla\n"))) return {};
    return fs::path(found[1].str());
  }

  // The names in a directory, sorted.
  static std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string fake_path_ = std::string(TROVLET_SOURCE_DIR) + "/tests/fake_tlc:/usr/bin:/bin";
  ProcessOutput output_;
};

TEST_F(VerifyWorkDirectory, RemovedAfterOk) {
  const fs::path work = verify(fake_path_, "ok");
  EXPECT_EQ(output_.status, 0) << output_.err;
  EXPECT_EQ(work.parent_path(), dir_ / "tmp");
  EXPECT_TRUE(work.filename().string().starts_with("trovlet-tlc-")) << work;
  EXPECT_FALSE(fs::exists(work)) << work;
  EXPECT_EQ(entries(dir_ / "tmp"), std::vector<std::string>{});
}

TEST_F(VerifyWorkDirectory, KeptPrivateAfterACounterexample) {
  const fs::path work = verify(fake_path_, "trace");
  EXPECT_EQ(output_.status, 1);
  ASSERT_TRUE(fs::is_directory(work)) << work;
  EXPECT_EQ(entries(work), (std::vector<std::string>{"TrovSpec.cfg", "TrovSpec.tla"}));
  EXPECT_EQ(entries(dir_ / "tmp"), std::vector<std::string>{work.filename().string()});
  struct stat info {};
  ASSERT_EQ(::stat(work.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(output_.err.find("(spec: " + (work / "TrovSpec.tla").string() + ")"), std::string::npos) << output_.err;
  // A second run never reuses the directory.
  EXPECT_NE(verify(fake_path_, "trace"), work);
}

TEST_F(VerifyWorkDirectory, KeptAfterAToolErrorAndWhenTlcIsMissing) {
  const fs::path failed = verify(fake_path_, "no-fingerprint");
  EXPECT_EQ(output_.status, 1);
  EXPECT_TRUE(fs::exists(failed / "TrovSpec.tla")) << failed;
  const fs::path missing = verify("/usr/bin:/bin", "ok");
  EXPECT_NE(output_.err.find("TLC not found on PATH"), std::string::npos) << output_.err;
  EXPECT_TRUE(fs::exists(missing / "TrovSpec.tla")) << missing;
}

}  // namespace
}  // namespace trovlet
