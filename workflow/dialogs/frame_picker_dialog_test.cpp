// The frame picker on a real window over frames of a site on a folder:
// which frame is preselected, which may be confirmed, what the status line
// says, and where a clicked link goes.
#include "workflow/dialogs/frame_picker_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/frame_content.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// What a test states about one frame; Frames adds the index and the parent address.
struct FrameSpec {
  const char16_t* name;
  CString url;
  long width;
  long height;
};

// Runs the dialog without a browser, so rows, texts and buttons are tested but no outlines. The
// host callbacks record their arguments in owners_ and opened_.
class FramePickerDialogTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    for (const char* file : {"frame_picker.xml", "workspace.xml"})
      WriteShared(std::string("Strings/") + file,
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + std::string(file)));
    UseResourceLibrary();
    LoadStringTables();
    server_ = &AddSite("folder");
    // Must differ from the address used for a foreign lock, or CheckFrame would take that lock for
    // the user's own.
    SiteAt(0)->m_EmailAddress = u"ann@example.test";
    for (const char* page : {"top.htm", "left.htm", "main.htm"}) server_->WriteServer(page, "<p>frame</p>");
    host_.ownerText = [this](const CString& email, const CString& name) {
      owners_.push_back(email);
      return u"<a href=\"mailto:" + email + u"\">" + name + u"</a>";
    };
    host_.administratorContact = [] { return CString(u"ask the webmaster"); };
    host_.openLink = [this](const CString& address) { opened_.push_back(address); };
  }
  void TearDown() override {
    // The automation callback refers to locals of Run, which are gone by now.
    pl::SetDialogAutomation(nullptr);
    DeleteFrameContents(frames_);
    WorkflowTest::TearDown();
  }

  void Frames(const std::vector<FrameSpec>& specs) {
    // The list holds plain pointers, so an earlier set is freed before new frames are added.
    DeleteFrameContents(frames_);
    int index = 0;
    for (const FrameSpec& spec : specs)
      frames_.AddTail(
          new FrameContent(index++, spec.name, CString(), spec.url, spec.width, spec.height, server_->Web("top.htm")));
  }
  // Runs the dialog; during its run check sees it with its window.
  INT_PTR Run(const std::function<void(FramePickerDialog&, HWND)>& check) {
    FramePickerDialog dialog(nullptr, nullptr, u"Choose", u"Which frame?", &frames_, host_);
    pl::SetDialogAutomation([&](HWND window) {
      check(dialog, window);
      // Sent after each check to end the modal loop, without which DoModal would not return. A
      // check therefore must not close the dialog itself.
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    return dialog.DoModal();
  }
  static bool OkEnabled(HWND window) { return ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != FALSE; }

  site_testing::SiteOnServer* server_ = nullptr;
  CPtrList frames_;
  FramePickerHost host_;
  std::vector<CString> owners_;
  std::vector<CString> opened_;
};

TEST_F(FramePickerDialogTest, OfTwoEqualEditableFramesTheFirstIsChosenAndZeroAreasGetNoRow) {
  // The first frame has area 0 and gets no row, so row 0 stands for list position 1.
  Frames({{u"nothing", server_->Web("top.htm"), 0, 300},
          {u"left", server_->Web("left.htm"), 200, 300},
          {u"main", server_->Web("main.htm"), 300, 200}});
  Run([&](FramePickerDialog& dialog, HWND window) {
    EXPECT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.ChosenRow(), 0);
    EXPECT_EQ(dialog.GetChosenAddress(), server_->Web("left.htm"));
    EXPECT_EQ(dialog.GetChosenNumber(), CString(u"1"));  // the zero-area frame still counts
    EXPECT_EQ(dialog.GetChosenIdentifier(), server_->Web("top.htm"));
    EXPECT_TRUE(OkEnabled(window));
  });
}

TEST_F(FramePickerDialogTest, AFrameAnotherUserEditsShowsHisMailLinkAndCannotBeConfirmed) {
  CString name(u"Xavier"), email(u"x@example.test");
  // The lock has to exist before the dialog opens, because CheckFrame reads it only while the list
  // is filled.
  ASSERT_EQ(manager_.LockItem(server_->Web("main.htm"), kLocationLive, name, email), 1);
  // By area alone the second frame would win, with 160000 against 10000.
  Frames({{u"left", server_->Web("left.htm"), 100, 100}, {u"main", server_->Web("main.htm"), 400, 400}});
  Run([&](FramePickerDialog& dialog, HWND window) {
    EXPECT_FALSE(dialog.IsFrameEditable(1));
    EXPECT_NE(dialog.FrameStatus(1).Find(u"<a href=\"mailto:x@example.test\">Xavier</a>"), -1);
    EXPECT_EQ(dialog.ChosenRow(), 0);  // the larger frame is not editable
    // A refused row can still be selected, so that its reason can be read; only OK is disabled.
    dialog.ChooseRow(1);
    EXPECT_FALSE(OkEnabled(window));
    EXPECT_EQ(dialog.StatusLineText(), dialog.FrameStatus(1));
    const CString target(u"mailto:x@example.test");
    // SendMessageW returns after the handler has run, so the pointer into target stays valid
    // throughout.
    SendMessageW(window, kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(target.GetString()));
    dialog.ChooseRow(0);
    EXPECT_TRUE(OkEnabled(window));
  });
  // One entry although rows were chosen several times: the owner text is built once, when the
  // frame is checked, and then reused.
  EXPECT_EQ(owners_, std::vector<CString>{CString(u"x@example.test")});
  EXPECT_EQ(opened_, std::vector<CString>{CString(u"mailto:x@example.test")});
}

TEST_F(FramePickerDialogTest, FramesOutsideEverySiteAreEditableOnlyAsFiles) {
  // Neither address belongs to a site. The file frame is chosen despite its smaller area, 2500
  // against 10000, because the web frame is refused.
  Frames({{u"web", CString(u"http://elsewhere.test/a.htm"), 100, 100},
          {u"disk", CString(u"file:///tmp/quillory-frame.htm"), 50, 50}});
  Run([&](FramePickerDialog& dialog, HWND) {
    EXPECT_FALSE(dialog.IsFrameEditable(0));
    CString refusal;
    GetLocalizedString(refusal, u"framepicker/not editable status");
    EXPECT_EQ(dialog.FrameStatus(0), refusal + u"  ask the webmaster");
    EXPECT_TRUE(dialog.IsFrameEditable(1));
    EXPECT_EQ(dialog.ChosenRow(), 1);
  });
}

TEST_F(FramePickerDialogTest, WithoutRowsNothingIsReadAndOkStaysDisabled) {
  // Both pages lie in an editable site, so it is the area of 0 alone that keeps them out.
  // ChooseRow then stops before ApplySelection, and the chosen address stays empty.
  Frames({{u"a", server_->Web("left.htm"), 0, 0}, {u"b", server_->Web("main.htm"), 10, 0}});
  Run([&](FramePickerDialog& dialog, HWND window) {
    EXPECT_EQ(dialog.RowCount(), 0);
    EXPECT_FALSE(OkEnabled(window));
    EXPECT_TRUE(dialog.GetChosenAddress().IsEmpty());
  });
}

}  // namespace
