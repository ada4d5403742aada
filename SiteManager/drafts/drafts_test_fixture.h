// Draft pages written straight into a site's draft area, for the tests of
// link updates and dependent files.
#pragma once

#include <string>

#include "SiteManager/handlers/handlers_test_fixture.h"

class DraftsTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    server_ = &AddSite("folder");
  }
  // A local file in a state ("draft", "new"; empty: no note) with the lock
  // marker that lists drafts.
  CString Draft(const std::string& name, const std::string& text, const char16_t* state = u"draft") {
    const CString address = server_->Web(name);
    server_->WriteLocal(name, text);
    if (state) {
      server_->WriteLocal(name + ".LCK", "");
      EXPECT_TRUE(SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(state)));
    }
    return address;
  }
  static std::string Page(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

  site_testing::SiteOnServer* server_ = nullptr;
};
