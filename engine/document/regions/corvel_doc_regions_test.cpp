/*
 * Opens small pages from a scratch folder, or builds documents directly, and asks them which runs
 * are locked or editable. The fixture finds runs by tag or by text so that the queries can be put
 * to runs deep in the tree. What makes a page a template is its path or its document type, so
 * several tests depend on the folder or name they choose. The save warning and the message box are
 * replaced through process-wide hooks, which the fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/regions/template_save_warning.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "platform/win/system/message_box.h"

namespace {

class CorvelDocRegions : public ::testing::Test {
 protected:
  // The hooks outlive a test, and the lambdas set in them refer to its local variables, so they
  // must be gone before the next test runs.
  ~CorvelDocRegions() override {
    SetTemplateSaveWarning(nullptr);
    pl::SetMessageBoxHook(nullptr);
  }

  // Opening another page destroys the previous document, and with it the runs found there.
  CorvelDoc& Open(const std::string& name, const std::string& page) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write(name, page)));
    return *doc_;
  }

  ::Run* Find(int tag, int nth = 0) {
    int seen = 0;
    // The count goes up only for runs that passed the tag test, so nth counts matches from 0 in
    // document order.
    return FindBelow(doc_->GetRootRun(),
                     [&](::Run* run) { return run->IsTagged() && run->tag == tag && seen++ == nth; });
  }
  ::Run* InText(std::u16string_view chars) {
    return FindBelow(doc_->GetRootRun(), [&](::Run* run) {
      return run->IsText() &&
             std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos;
    });
  }

  template <class Test>
  static ::Run* FindBelow(::Run* top, const Test& test) {
    // Each run is tested before what lies below it, and top itself is not tested.
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (test(run)) return run;
      if (::Run* found = FindBelow(run, test)) return found;
    }
    return nullptr;
  }

  // The document is declared last so that it is destroyed first, while the services and the folder
  // still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"regions"};
  std::unique_ptr<CorvelDoc> doc_;
};

TEST_F(CorvelDocRegions, AnOrdinaryPageHasNoRegionsAndNothingLocked) {
  // With no template root in the page, the editable tag marks nothing and its content is as free
  // as the rest.
  CorvelDoc& doc = Open("page.html", "<html><body><QV:EDITABLE><p>x</p></QV:EDITABLE><p>y</p></body></html>");
  ::Run* editable = Find(TAG_QV_EDITABLE);
  ASSERT_NE(editable, nullptr);
  EXPECT_FALSE(doc.IsTemplate());
  EXPECT_FALSE(doc.IsTemplateInstance());
  EXPECT_FALSE(doc.IsEditableRegionRun(editable));
  EXPECT_FALSE(doc.IsTemplateEditableRegionRun(editable));
  EXPECT_FALSE(doc.IsRunLocked(InText(u"x")));
  EXPECT_FALSE(doc.IsRunLocked(InText(u"y")));
  EXPECT_TRUE(doc.IsTitleEditable());
  EXPECT_FALSE(doc.HasNoEditableRegions());
  EXPECT_FALSE(doc.HasLockedObjects());
  EXPECT_FALSE(doc.UsesLibraryItem(u""));
}

TEST_F(CorvelDocRegions, AnInstanceLocksWhatLiesInItsRootOutsideItsRegions) {
  // One page holds the three places a run can be in: before the template root, inside it, and
  // inside an editable region within it.
  CorvelDoc& doc = Open("instance.html",
                        "<html><head><title>t</title></head><body><p>before</p><QV:TEMPLATE><p>locked</p>"
                        "<QV:EDITABLE><p>free</p></QV:EDITABLE><QVTInstance:Param name=\"n\" value=\"v\">"
                        "</QVTInstance:Param></QV:TEMPLATE></body></html>");
  ASSERT_NE(doc.GetTemplateRootRun(), nullptr);
  EXPECT_TRUE(doc.IsTemplateInstance());
  EXPECT_FALSE(doc.IsTemplate());
  EXPECT_TRUE(doc.IsEditableRegionRun(Find(TAG_QV_EDITABLE)));
  EXPECT_TRUE(doc.IsTemplateInstanceMarkupRun(Find(TAG_QV_EDITABLE)));
  EXPECT_TRUE(doc.IsTemplateInstanceMarkupRun(doc.GetTemplateRootRun()));
  EXPECT_FALSE(doc.IsTemplateMarkupRun(Find(TAG_QV_EDITABLE)));
  EXPECT_TRUE(doc.IsRunLocked(InText(u"locked")));
  EXPECT_FALSE(doc.IsRunLocked(InText(u"free")));
  EXPECT_FALSE(doc.IsRunLocked(InText(u"before")));
  // The title lies outside every editable region of the instance.
  EXPECT_FALSE(doc.IsTitleEditable());
  EXPECT_TRUE(doc.HasTemplateParameters());
  // Text runs answer no tag test.
  EXPECT_FALSE(doc.IsEditableRegionRun(InText(u"free")));
}

TEST_F(CorvelDocRegions, CodeOutsideHTMLIsLockedOnlyWhenSaidExactly) {
  // Only the lower-case "true" locks; the same value goes on the info run and on the instance
  // root, which are read by separate queries.
  const char* values[] = {"true", "TRUE", "false"};
  for (const char* value : values) {
    CorvelDoc& doc =
        Open("instance.html", std::string("<html><head><QVTemplate:Info codeOutsideHTMLIsLocked=\"") + value +
                                  "\"></QVTemplate:Info></head><body><QVTInstance:FileInstance "
                                  "codeOutsideHTMLIsLocked=\"" +
                                  value + "\"><p>x</p></QVTInstance:FileInstance></body></html>");
    EXPECT_EQ(doc.IsInfoCodeOutsideHTMLLocked(), std::string(value) == "true") << value;
    EXPECT_EQ(doc.IsInstanceCodeOutsideHTMLLocked(), std::string(value) == "true") << value;
  }
}

TEST_F(CorvelDocRegions, ATemplateWithoutEditableRegionsAsksBeforeItIsSaved) {
  // The folder has to exist before the page is written, and its name is what makes the document a
  // template.
  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("Templates").View()));
  CorvelDoc& doc =
      Open("Templates/main.html", "<html><body><QVTInstance:Editable><p>x</p></QVTInstance:Editable></body></html>");
  ASSERT_EQ(doc.GetDocumentKind(), 2);
  // An instance region passed through from another template is an
  // editable region of this one, unless it is marked as not passed through.
  EXPECT_FALSE(doc.IsTemplateInstance());
  ::Run* region = Find(TAG_QVTINSTANCE_EDITABLE);
  ASSERT_NE(region, nullptr);
  // Marked as not passed through, the page's only region no longer counts.
  region->internalAttrs.SetString(ATTR_EDITABLE_NONPASSTHROUGH, u"1");
  EXPECT_TRUE(doc.HasNoEditableRegions());

  int warnings = 0;
  int answer = 0;
  int boxes = 0;
  // The lambda reads answer by reference, so each later assignment decides what the next warning
  // returns.
  SetTemplateSaveWarning([&](const CString& name, const CString&, int kind) {
    ++warnings;
    EXPECT_EQ(name, CString(u"Warn No Editable Regions"));
    EXPECT_EQ(kind, 601);
    return answer;
  });
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) {
    ++boxes;
    return IDOK;
  });
  // The answer is still 0, so the save is declined and the one box shown is the notice that
  // follows.
  EXPECT_EQ(doc.ConfirmSaveWithoutEditableRegions(), 0);
  EXPECT_EQ(boxes, 1);
  answer = 1;
  EXPECT_EQ(doc.ConfirmSaveWithoutEditableRegions(), 1);
  // Both calls asked, but the second was accepted and added no box.
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(boxes, 1);

  // A modified template without regions refuses to close unsaved when the
  // warning is declined.
  answer = 0;
  // SaveModified asks for the third time, and the declined warning makes it fail.
  doc.SetModifiedFlag(TRUE);
  EXPECT_FALSE(doc.SaveModified());

  // A value of "0" makes the region count again, so the confirmation answers 1 without asking and
  // the warnings stay at 3.
  region->internalAttrs.SetString(ATTR_EDITABLE_NONPASSTHROUGH, u"0");
  EXPECT_FALSE(doc.HasNoEditableRegions());
  EXPECT_EQ(doc.ConfirmSaveWithoutEditableRegions(), 1);
  EXPECT_EQ(warnings, 3);
}

TEST_F(CorvelDocRegions, ATemplateRegionCountsAsEditable) {
  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("Templates").View()));
  CorvelDoc& doc = Open("Templates/t.html",
                        "<html><body><QVTemplate:Editable name=\"a\"><p>x</p></QVTemplate:Editable></body></html>");
  EXPECT_TRUE(doc.IsTemplate());
  EXPECT_TRUE(doc.IsTemplateEditableRegionRun(Find(TAG_QVTEMPLATE_EDITABLE)));
  EXPECT_TRUE(doc.IsTemplateMarkupRun(Find(TAG_QVTEMPLATE_EDITABLE)));
  EXPECT_FALSE(doc.HasNoEditableRegions());
}

TEST(CorvelDocKind, DesignNotesAreNeverTemplatesWhateverTheirCase) {
  DocumentTestServices services;
  // The ending .qno gives kind 0 even inside a Templates folder, while folder and extension are
  // matched in any case: TEMPLATES gives 2 and .LBI gives 1.
  const std::pair<const char16_t*, int> cases[] = {
      {u"/site/Templates/main.dwt.qno", 0}, {u"/site/Templates/main.dwt.QNO", 0}, {u"/site/Templates/main.dwt.QnO", 0},
      {u"/site/TEMPLATES/main.dwt", 2},     {u"/site/Library/x.LBI", 1},
  };
  for (const auto& [path, kind] : cases) {
    CorvelDoc doc;
    // No file is opened; setting the path alone settles the kind.
    doc.SetPathName(path, FALSE);
    EXPECT_EQ(doc.GetDocumentKind(), kind);
    EXPECT_EQ(doc.IsLibraryItem(), kind == 1);
    EXPECT_EQ(doc.IsTemplate(), kind == 2);
  }
}

TEST_F(CorvelDocRegions, APageUsesTheLibraryItemsItHolds) {
  CorvelDoc& doc = Open("page.html", "<html><body><p>x</p></body></html>");
  EXPECT_FALSE(doc.UsesLibraryItem(u""));
  AttrList attrs;
  attrs.Init();
  // The escaped space has to be decoded before the source can match a path on disk.
  attrs.SetStringValue(ATTR_SRC, u"Library/Hours%20List.lbi");
  ::Run* item = doc.GetRunFactory().CreateObjectElement(TAG_PSEUDO_LIBITEM, &attrs, nullptr);
  // The list is freed before the queries run, so the source they find must be the run's own.
  attrs.Free();
  ASSERT_NE(item, nullptr);
  doc.GetBodyRun()->AppendChild(item);
  ::Run* empty = doc.GetRunFactory().CreateObjectElement(TAG_PSEUDO_LIBITEM, nullptr, nullptr);
  doc.GetBodyRun()->AppendChild(empty);

  EXPECT_TRUE(doc.UsesLibraryItem(u""));
  // Differs from the source in the case of folder, name and extension, and still has to match.
  CString upper = scratch_.Path("LIBRARY/hours list.LBI");
  EXPECT_TRUE(doc.UsesLibraryItem(upper));
  EXPECT_FALSE(doc.UsesLibraryItem(scratch_.Path("Library/other.lbi")));
}

TEST(CorvelDocKind, ANewPageOfTheTemplateTypeIsATemplate) {
  DocumentTestServices services;
  CorvelDoc plain;
  ASSERT_TRUE(plain.OnNewDocument());
  EXPECT_FALSE(plain.IsTemplate());
  CorvelDoc templated;
  // The type is set before OnNewDocument, which has to turn it into kind 2.
  templated.GetDocTypeInfo().kind = DOCTYPE_OWNER_SET;
  ASSERT_TRUE(templated.OnNewDocument());
  EXPECT_EQ(templated.GetDocumentKind(), 2);
  EXPECT_TRUE(templated.IsTemplate());
}

}  // namespace
