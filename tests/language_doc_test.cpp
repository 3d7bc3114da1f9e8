// The language reference, docs/language.md, cannot drift from trovlet: its
// ```trov examples and its console sessions run as doc_sessions.h
// describes, in a scratch folder that the document shows as /tmp/model.

#include <gtest/gtest.h>

#include <filesystem>

#include "doc_sessions.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class LanguageReference : public TempDirTest {};

TEST_F(LanguageReference, ExamplesCheckAsTheTextSays) {
  const fs::path document = fs::path(TROVLET_SOURCE_DIR) / "docs" / "language.md";
  ASSERT_TRUE(fs::exists(document));
  EXPECT_GE(doc_sessions::run_document({document, dir_, "/tmp/model"}), 40u) << "the reference's examples";
}

}  // namespace
}  // namespace trovlet
