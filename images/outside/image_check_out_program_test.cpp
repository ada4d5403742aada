// A picture handed over for the outside image editor by a script of the
// running program: one of no site cannot be edited as a draft, and the
// user is told so; a site's picture is checked out for the page's draft
// when the user agrees, and left as it was when not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "platform/fs/native_path.h"

#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace image_check_out_program_test {

class ImageCheckOutProgramTest : public RunningProgramTest {
 protected:
  void CheckOut(CorvelDoc* page, const char16_t* src) {
    SetJSCurrentDocument(page);
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, page, CString(u"tl.tindralCheckout('") + src + u"')", u"menu.js", CString(),
                                   1, u"test", &result, 0, true, true, true, true, 0, false),
              0)
        << messages_;
    PumpUntilIdle();
  }
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_IsTemporary) sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }
  // A page of a folder handed to the program from its file, and so edited
  // as a draft of the site the program makes for the folder; the address
  // of the page's picture in that site.
  CString OpenDraftWithPicture() {
    std::filesystem::create_directories(PagePath("shop/images"));
    std::ofstream(PagePath("shop/window.html"))
        << "<html><head><title>w</title></head><body><p><img src=\"images/window.gif\"></p></body></html>";
    std::ofstream(PagePath("shop/images/window.gif")) << "GIF89a";
    app_->OpenFileForDirectEdit(CString(pl::FromNative(PagePath("shop/window.html"))));
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    FileStateManager* states = view ? FileStateManager::FromFrame(view->GetParentFrame()) : nullptr;
    if (!states) return {};
    pageAddress_ = states->GetURL(false, false);
    return pageAddress_.Left(pageAddress_.ReverseFind(u'/') + 1) + u"images/window.gif";
  }
  static CString ParentDraftNote(const CString& image) {
    CString value;
    return GetFileDesignNote(image, CString(u"czExtEditImageParentDraft"), value) ? value : CString(u"(none)");
  }

  CString pageAddress_;
};

TEST_F(ImageCheckOutProgramTest, APictureOfNoSiteIsNotEditedAsADraft) {
  ASSERT_NE(OpenPage("loose.html", "<html><body><p><img src=\"loose.gif\"></p></body></html>"), nullptr);
  CheckOut(GetActiveCorvelView()->GetCorvelDocument(), u"loose.gif");
  EXPECT_NE(messages_.find("not in a site"), std::string::npos) << messages_;
}

TEST_F(ImageCheckOutProgramTest, ASitePictureIsCheckedOutForThePagesDraftOnlyWhenTheUserAgrees) {
  const CString image = OpenDraftWithPicture();
  ASSERT_FALSE(image.IsEmpty());
  ASSERT_EQ(GetFileState(pageAddress_, false), kStateDraft) << "the page is edited as a draft of its site";
  const int before = GetFileState(image, false);
  ASSERT_NE(before, kStateDraft);
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();

  answer_ = IDNO;
  CheckOut(page, u"images/window.gif");
  EXPECT_NE(messages_.find("Check it out now?"), std::string::npos) << messages_;
  EXPECT_EQ(GetFileState(image, false), before) << "No leaves the picture as it was";
  EXPECT_EQ(ParentDraftNote(image), u"(none)");

  messages_.clear();
  answer_ = IDYES;
  CheckOut(page, u"images/window.gif");
  EXPECT_NE(messages_.find("Check it out now?"), std::string::npos) << messages_;
  EXPECT_EQ(GetFileState(image, false), kStateDraft) << "Yes checks the picture out\n" << messages_;
  EXPECT_EQ(ParentDraftNote(image), pageAddress_) << "the picture names the page it was taken for";
}

}  // namespace image_check_out_program_test
