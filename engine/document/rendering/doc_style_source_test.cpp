// The style layer on a real page document: sheet write-backs are undoable
// edits of the page (joining an edit already open) that leave it to be
// saved, STYLE elements in locked content are seen as locked, LINK elements
// come and go through the page's run factory, an emptied STYLE goes, and
// root-relative links resolve against the page's site root.
#include "engine/document/rendering/doc_style_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "foundation/neighbours/app_neighbours.h"

namespace {

constexpr int kChangingOpcode = 122;

class DocStyleSourceTest : public ::testing::Test {
 protected:
  // The hook sits in an object reached through a global call and outlives the fixture, so a test's
  // site root would otherwise reach the next test.
  void TearDown() override { GetAppNeighbours().findSiteRootForURL = nullptr; }

  // Opens the page written at name (folders made as needed).
  void Open(const std::string& name, const std::string& page) {
    Put(name, page);
    // Each call makes a new document and destroys the one before, so style folders fetched from an
    // earlier page must not be used after it.
    doc_ = std::make_unique<CorvelDoc>();
    ASSERT_TRUE(doc_->OnOpenDocument(scratch_.Path(name)));
  }
  void Put(const std::string& name, const std::string& bytes) {
    // The parent folders come first, so that a nested name such as site/css/x.css can be written.
    std::filesystem::create_directories(std::filesystem::path(pl::ToUtf8(scratch_.Path(name).View())).parent_path());
    scratch_.Write(name, bytes);
  }
  std::shared_ptr<StyleFolder> Root() { return doc_->GetStyleLookupTable().GetStyleFolder(true); }
  std::string Source() { return SourceOf(*doc_); }
  void Undo() { ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK); }

  // Declared ahead of doc_, so the services and the scratch folder exist before a document is
  // opened and are destroyed after it.
  DocumentTestServices services_;
  ScratchFolder scratch_{"doc_style_source"};
  std::unique_ptr<CorvelDoc> doc_;
};

// The same write-back runs alone and inside an open edit. One Undo must restore the page's exact
// text both times; in the second case that also takes back the inserted N, which shows that the
// two changes formed one step.
TEST_F(DocStyleSourceTest, AWriteBackIsUndoneWithTheEditItJoined) {
  const std::string page =
      "<html><head><style>.note { color: red }</style></head><body><p class=\"note\">x</p></body></html>";
  for (const bool inOpenEdit : {false, true}) {
    SCOPED_TRACE(inOpenEdit ? "inside an open edit" : "alone");
    Open("page.html", page);
    StyleFolder* style = Root()->GetChild(0);
    ASSERT_NE(style, nullptr);
    if (inOpenEdit) {
      // As a paste does: its own change, then the renamed rule it brings.
      ASSERT_EQ(doc_->BeginEdit(RunRange(), EditDescriptor(kChangingOpcode)), S_OK);
      ::Run* text = doc_->GetBodyRun()->FirstChildRaw()->FirstChildRaw();
      RunRange range;
      range.SetRunSpan(text, text);
      doc_->BeginRangeEdit(range);
      text->InsertText(0, u"N", 1);
      doc_->CommitRangeEdit(range, 0, 0);
      // The paste's own change marks the page; the write-back must too.
      EXPECT_TRUE(doc_->IsModified());
      // Cleared so that the check after the write-back cannot pass on the mark the paste left.
      doc_->SetModifiedFlag(FALSE);
    }
    ASSERT_FALSE(doc_->IsModified());
    ASSERT_NE(style->CreateRule(u".note1", u"color: blue"), nullptr);
    style->WriteBackToDocument(kChangingOpcode);
    // The outer edit ends only after the write-back, whose own begin and end therefore nest inside
    // it.
    if (inOpenEdit) doc_->EndEdit();
    EXPECT_TRUE(doc_->IsModified()) << "the page's file lacks the new rule";
    EXPECT_NE(Source().find(".note1"), std::string::npos) << Source();
    Undo();
    EXPECT_EQ(Source(), page);
  }
}

// The sheet has a single rule, so removing it leaves nothing to write, and the write-back takes
// out the whole element rather than leaving an empty one.
TEST_F(DocStyleSourceTest, AnEmptiedStyleGoesAndComesBackWithUndo) {
  const std::string page = "<html><head><style>.gone { color: red }</style></head><body><p>x</p></body></html>";
  Open("page.html", page);
  StyleFolder* style = Root()->GetChild(0);
  ASSERT_NE(style, nullptr);
  ASSERT_TRUE(style->RemoveRule(style->GetRuleAt(0)));
  style->WriteBackToDocument(kChangingOpcode);
  EXPECT_EQ(Source().find("<style"), std::string::npos) << Source();
  Undo();
  EXPECT_EQ(Source(), page);
}

// Locked content: every STYLE run of the page.
class LockedStyles final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  bool CollectIntersecting(const RunRange& range, std::vector<Run*>*) const override {
    // Only the start of the range is looked at. That is enough for DocStyleSource, whose range for
    // a run starts at the run itself. The list of regions stays unfilled; the answer is the return
    // value alone.
    return range.start.run && range.start.run->IsTagged() && range.start.run->tag == TAG_STYLE;
  }
};

// Reports locked regions at all times and hands out its own styles_ for the queries. The change
// hooks do nothing, so what is locked depends only on the tag asked about.
class LockedStyleGuard final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return &styles_; }

 private:
  LockedStyles styles_;
};

// Creating a rule in a locked sheet still succeeds; the refusal comes at the write-back, as an
// exception with the locked region code, and the page's text must be untouched by then.
TEST_F(DocStyleSourceTest, AStyleInLockedContentIsNeverWritten) {
  const std::string page = "<html><head><style>.a { color: red }</style></head><body><p>x</p></body></html>";
  Open("page.html", page);
  // The document takes ownership of the guard, which is in place before the style folders are
  // fetched.
  doc_->SetRegionGuard(std::make_unique<LockedStyleGuard>());
  StyleFolder* style = Root()->GetChild(0);
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->IsInLockedRegion());
  ASSERT_NE(style->CreateRule(u".b", u"color: blue"), nullptr);
  try {
    style->WriteBackToDocument(kChangingOpcode);
    // Reached only when no exception came, so a write that goes through fails the test.
    ADD_FAILURE() << "written";
  } catch (const StyleFolder::Exception& e) {
    EXPECT_EQ(e.GetCode(), StyleFolder::Exception::kLockedRegion);
  }
  EXPECT_EQ(Source(), page);
}

TEST_F(DocStyleSourceTest, RootRelativeLinksResolveAndLinksComeAndGo) {
  // Static so that the lambda below can use it without a capture. The value is assigned on its own
  // line because an initializer would run once only and keep the first scratch folder if the test
  // is repeated.
  static CString siteRoot;
  siteRoot = scratch_.Path("site");
  GetAppNeighbours().findSiteRootForURL = [](const CString&) { return siteRoot; };
  Put("site/css/x.css", ".x { color: red }");
  Put("site/css/y.css", ".y { color: blue }\n.z { color: green }");
  const std::string page =
      "<html><head><link rel=\"stylesheet\" href=\"/css/x.css\"></head><body><p>x</p></body></html>";
  // The page lies in site/pages and its link says /css/x.css, so the sheet is found only by
  // joining the link to the site root, not to the page's folder.
  Open("site/pages/page.html", page);
  std::shared_ptr<StyleFolder> root = Root();
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetChild(0)->GetRuleCount(), 1) << "the linked sheet was read from the site";

  const int index = root->AttachSheet(u"/css/y.css", kStyleFolderLink);
  ASSERT_GE(index, 0);
  // The second sheet has two rules and the first has one, so the count also shows which file was
  // read.
  EXPECT_EQ(root->GetChild(index)->GetRuleCount(), 2);
  EXPECT_NE(Source().find("/css/y.css"), std::string::npos) << Source();
  Undo();
  EXPECT_EQ(Source(), page);

  // The folders are fetched again after the undo instead of going on with the tree that held the
  // attached sheet.
  root = Root();
  ASSERT_TRUE(root->DetachSheet(u"/css/x.css", kStyleFolderLink));
  EXPECT_EQ(Source().find("<link"), std::string::npos) << Source();
  Undo();
  EXPECT_EQ(Source(), page);
}

}  // namespace
