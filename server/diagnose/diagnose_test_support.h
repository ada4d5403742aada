// What the diagnostics tests share: the shipped texts of the check loaded
// over a scratch configuration, with a GUI application for the progress
// display and the dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"

class DiagnoseTextsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    WriteShared("Strings/ftp_checker.xml", pl::ReadFileBytes(pl::SourceConfigDir() + "/Strings/ftp_checker.xml"));
    LoadStringTables();
  }

  static std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }
  static std::string Key(const char16_t* key) {
    CString text;
    return Utf8(GetLocalizedString(text, key));
  }
  static std::string Report(const std::u16string& suffix) {
    return Key((u"noloc/sitesetup/ftpchecker/" + suffix).c_str());
  }
  static std::string Message(const std::u16string& suffix) { return Key((u"sitesetup/ftpchecker/" + suffix).c_str()); }
  static int Count(const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
  }
};
