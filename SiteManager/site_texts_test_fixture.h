// Tests that need the site manager's user-interface texts: the shipped
// sites string file, loaded into a scratch configuration folder.
#pragma once

#include <string>

#include "foundation/config/config_test_fixture.h"
#include "platform/fs/test_files.h"

class SiteTextsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/sites.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/sites.xml"));
    LoadStringTables();
  }

  static CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }
};
