// The page documents' services as the program fills them.
#include <gtest/gtest.h>

#include "engine/document/commands/doc_command_services.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/program/wiring/document_services_wiring.h"

namespace {

// Wires the real services around each test and keeps the editing preferences, which are shared by
// the whole process. TearDown puts them back, so a changed preference does not reach the next
// test.
class DocumentServicesWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = GetPrefsModel().general.values();
    WireDocumentServices();
  }
  void TearDown() override {
    UnwireDocumentServices();
    GetPrefsModel().AssignEditingPrefs(kept_, false);
  }

  EditorPrefsValues kept_;
};

TEST_F(DocumentServicesWiringTest, LinkFixUpOnEverySaveFollowsTheGeneralPreference) {
  auto fixLinks = GetDocumentCommandServices().fixLinksOnEverySave;
  ASSERT_NE(fixLinks, nullptr);
  // Expects the preference to be on when the test starts.
  EXPECT_TRUE(fixLinks());
  EditorPrefsValues values = kept_;
  values.fixLinksOnEverySave = false;
  GetPrefsModel().AssignEditingPrefs(values, false);
  // The same function pointer is called again after the change, which shows that it reads the
  // preference at each call.
  EXPECT_FALSE(fixLinks());
}

}  // namespace
