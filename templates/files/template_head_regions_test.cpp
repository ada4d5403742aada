/*
 * Opens real pages, runs the conversions on them and compares the markup the document writes back,
 * so both the tree and the written comment forms are checked. The cases cover template tags with
 * undo, the regions added when a page is saved as a template, and an instance with the older
 * "#Begin" comments. Region guards are installed for the life of each fixture object.
 */
#include "templates/files/template_head_regions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "templates/regions/template_region_guard.h"

// Named: the tests of the folder share unity batches.
namespace template_head_regions_test {

class TemplateHeadRegions : public ::testing::Test {
 protected:
  // Done in the constructor and destructor, so the guards are in place before SetUp and remain
  // until after TearDown.
  TemplateHeadRegions() { InstallTemplateRegionGuards(); }
  ~TemplateHeadRegions() override { RemoveTemplateRegionGuards(); }
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override { AfxSetResourceHandle(previous_); }

  CorvelDoc& Open(const std::string& name, const std::string& page) {
    // The document opened before is destroyed here, and references to it end with it.
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write(name, page)));
    return *doc_;
  }
  // Writes the markup anew from the tree at each call, so two results can be compared to show what
  // an edit changed.
  std::string Source() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"ql-template-head-regions"};
  std::unique_ptr<CorvelDoc> doc_;
  HINSTANCE previous_ = nullptr;
};

TEST_F(TemplateHeadRegions, TemplateTagsBecomeCommentsInOneUndoableEdit) {
  const std::string page =
      "<html><head><title>t</title></head><body>"
      "<QVTemplate:Editable name=\"main\"><p>m</p></QVTemplate:Editable>"
      "<QVTemplate:Repeat name=\"rows\"><p>r</p></QVTemplate:Repeat></body></html>";
  CorvelDoc& doc = Open("tags.dwt", page);
  const std::string before = Source();
  // The page must not start out in comment form, or the checks after the conversion would prove
  // nothing.
  ASSERT_EQ(before.find("TemplateBeginEditable"), std::string::npos) << before;
  ConvertTemplateTagsToComments(&doc);
  const std::string converted = Source();
  EXPECT_NE(converted.find("<!-- TemplateBeginEditable name=\"main\" --><p>m</p><!-- TemplateEndEditable -->"),
            std::string::npos)
      << converted;
  EXPECT_NE(converted.find("<!-- TemplateBeginRepeat name=\"rows\" --><p>r</p><!-- TemplateEndRepeat -->"),
            std::string::npos)
      << converted;
  EXPECT_TRUE(doc.IsModified());
  // A single undo has to bring back the whole text, which shows that both regions were changed
  // within one edit.
  ASSERT_EQ(doc.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), before);
  // A null document is ignored; the test passes by coming back from the call.
  ConvertTemplateTagsToComments(nullptr);
}

TEST_F(TemplateHeadRegions, SavingAsTemplateGivesTheTitleAndTheHeadTheirRegions) {
  CorvelDoc& doc = Open("page.html", "<html><head><title>Shop</title></head><body><p>b</p></body></html>");
  RunRange inside;
  // Makes sure the region found later was added by the call and was not in the page.
  ASSERT_FALSE(FindNamedEditableRegion(doc.GetRootRun(), doc, false, inside));
  EnsureTemplateHeadRegions(doc, nullptr);
  const std::string text = Source();
  // The title region's name comes from the resources, so it is read from there and not spelled
  // out; were it empty, the search below would look for an unnamed region.
  const std::string titleName = pl::ToUtf8(LookupNumberedString(10477));
  ASSERT_FALSE(titleName.empty());
  EXPECT_NE(text.find("<!-- TemplateBeginEditable name=\"" + titleName +
                      "\" --><title>Shop</title>"
                      "<!-- TemplateEndEditable -->"),
            std::string::npos)
      << text;
  // Begin and end stand next to each other because the new region is empty.
  const size_t head = text.find("<!-- TemplateBeginEditable name=\"head\" --><!-- TemplateEndEditable -->");
  // Needed before the comparison below, since a position that was not found is the largest value
  // and would say little about the place.
  ASSERT_NE(head, std::string::npos) << text;
  EXPECT_LT(head, text.find("</head>"));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(FindNamedEditableRegion(doc.GetRootRun(), doc, false, inside));
  // The caret lies at the end inside the region, where new head content would go.
  EXPECT_EQ(inside.start.offset, kOffsetInsideEnd);

  EnsureTemplateHeadRegions(doc, nullptr);
  EXPECT_EQ(Source(), text) << "a page that has both regions keeps them once";
}

TEST_F(TemplateHeadRegions, AnInstancesOlderRegionsBecomeInstanceComments) {
  // Both the template and its region use the older comment form, so the page has a template root
  // and takes the instance branch.
  CorvelDoc& doc = Open("old.html",
                        "<html><!-- #BeginTemplate \"/Templates/t.dwt\" --><head><title>o</title></head><body>"
                        "<!-- #BeginEditable \"main\" --><p>m</p><!-- #EndEditable --></body>"
                        "<!-- #EndTemplate --></html>");
  static int refreshed = 0;
  // The static initializer runs once per process, so a repeated run needs this reset to expect 1
  // again.
  refreshed = 0;
  EnsureTemplateHeadRegions(doc, [] { ++refreshed; });
  // Given a callback, an instance's refresh runs exactly once, although several steps change the
  // page.
  EXPECT_EQ(refreshed, 1);
  const std::string text = Source();
  EXPECT_NE(text.find("<!-- InstanceBeginEditable name=\"main\" --><p>m</p><!-- InstanceEndEditable -->"),
            std::string::npos)
      << text;
  RunRange inside;
  // "main" is now an instance region but not one named "head", so the search among instance
  // regions finds nothing.
  EXPECT_FALSE(FindNamedEditableRegion(doc.GetRootRun(), doc, true, inside));
}

}  // namespace template_head_regions_test
