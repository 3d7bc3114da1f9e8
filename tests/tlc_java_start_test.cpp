// `verify` with the real TLC keeps an archive of TLC's classes in the
// user's cache (tlc_java.h): the first verify makes it, the next one's JVM
// maps TLC's classes from it, and both answer the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class TlcJavaStartTest : public TempDirTest {};

TEST_F(TlcJavaStartTest, FirstVerifyMakesTheArchiveAndTheNextMapsIt) {
  TROVLET_NEEDS_TLC();
  ASSERT_TRUE(write_file_atomic(dir_ / "m.trov",
                                "entity Account \"Account\" {\n  id: Int @pk\n  balance: Int @default(10)\n}\n"
                                "usecase Open \"Open\"\ncreates(Open, Account)\nforbidden(Account, balance < 0)\n")
                  .ok());
  const fs::path cache = dir_ / "cache";
  // Which classes each JVM loaded, and from where: a file per JVM.
  const auto verify = [&](const std::string& loads) {
    fs::create_directories(dir_ / loads);
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"verify", "m.trov"};
    request.cwd = dir_;
    request.env = {"TMPDIR=" + dir_.string(), "PATH=" + kTlaTools.string() + ":/usr/bin:/bin",
                   "XDG_CACHE_HOME=" + cache.string(),
                   "JAVA_TOOL_OPTIONS=-Xlog:class+load=info:file=" + (dir_ / loads / "%p.log").string()};
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok());
    return run.ok() ? *run : ProcessOutput{};
  };
  // Whether some JVM mapped classes from the archive.
  const auto mapped = [&](const std::string& loads) {
    for (const auto& entry : fs::directory_iterator(dir_ / loads))
      if (read_or_empty(entry.path()).find("source: shared objects file (top)") != std::string::npos) return true;
    return false;
  };

  const ProcessOutput first = verify("first");
  EXPECT_EQ(verify_answer(first), "ok") << first.err;
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(cache / "trovlet")) kept.push_back(entry.path().filename());
  ASSERT_EQ(kept.size(), 1u) << "one archive, no lock or half-made file left";
  EXPECT_TRUE(kept.front().starts_with("tlc-") && kept.front().ends_with(".jsa")) << kept.front();
  EXPECT_FALSE(mapped("first"));

  const ProcessOutput next = verify("next");
  EXPECT_EQ(verify_answer(next), "ok") << next.err;
  // The same verdict, each in a folder of its own.
  EXPECT_EQ(next.out.substr(next.out.find("tlc_result")), first.out.substr(first.out.find("tlc_result")));
  EXPECT_TRUE(mapped("next"));
}

}  // namespace
}  // namespace trovlet
