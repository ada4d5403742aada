// A page with its sheet files in a scratch folder, opened as a document the
// way the program opens it, for the tests of the styles panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/gdi/gui_runtime.h"

class StylePageTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    LoadStringTables();
    services_ = std::make_unique<DocumentTestServices>();
  }
  void TearDown() override {
    root_.reset();
    doc_.reset();
    services_.reset();
    ConfigurationTest::TearDown();
  }

  // Writes the sheet files, then opens the page holding the head and body
  // markup.
  void OpenPage(const std::string& head, const std::string& body) {
    doc_ = std::make_unique<CorvelDoc>();
    const std::string path = scratch_.Write(
        "site/page.html", "<html><head><title>t</title>" + head + "</head><body>" + body + "</body></html>");
    ASSERT_TRUE(doc_->OnOpenDocument(CString(pl::FromUtf8(path)).GetString()));
    root_ = doc_->GetStyleLookupTable().GetStyleFolder(true);
    ASSERT_NE(root_, nullptr);
  }
  void WriteSheet(const std::string& name, const std::string& css) { scratch_.Write("site/" + name, css); }

  std::unique_ptr<DocumentTestServices> services_;
  std::unique_ptr<CorvelDoc> doc_;
  std::shared_ptr<StyleFolder> root_;
};
