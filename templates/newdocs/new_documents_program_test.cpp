// File > New... in the running program: the New Document dialog makes a
// blank page of the first basic type, a page from a shipped page design (its
// pictures still shown from beside the design), a copy of a sample style
// sheet, and a page from a template of the user's site, each as a new,
// untitled page; the first save of the design's page copies the files it
// uses beside it; with "Show Dialog" off the menu still asks.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tab_control.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "templates/newdocs/copy_dependents_dialog.h"
#include "templates/newdocs/new_document_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace new_documents_program_test {

namespace fs = std::filesystem;

// What the dialog is to choose: a tab, a category and an item by their texts.
struct Choice {
  int tab = 0;
  std::u16string category;
  std::u16string item;
};

// The dialog's preview area in its picture.
RECT previewArea{};

class NewDocumentsProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  void AddSampleSite() {
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
    CSiteInfo site;
    site.m_SiteName = u"Bakery";
    site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
    CSites::Get().Add(std::move(site));
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"new-documents.js", CString(), 1, u"test", &result,
                                   0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  static int RowOf(HWND tree, const std::u16string& text) {
    const auto count = SendMessageW(tree, kTreeKitGetCount, 0, 0);
    for (int i = 0; i < count; ++i) {
      const auto length = SendMessageW(tree, kTreeKitGetTextLength, static_cast<WPARAM>(i), 0);
      std::u16string row(static_cast<size_t>(length) + 1, u'\0');
      SendMessageW(tree, kTreeKitGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
      row.resize(static_cast<size_t>(length));
      if (row == text) return i;
    }
    return -1;
  }
  // The row of that text chosen as the user's click reports it; false
  // without such a row.
  static bool Choose(HWND dialog, UINT tree, const std::u16string& text) {
    const HWND window = GetDlgItem(dialog, static_cast<int>(tree));
    const int row = RowOf(window, text);
    if (row < 0) return false;
    SendMessageW(window, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    // The dialogs share the memory of the last row announced: the notice is
    // given with its echo, so that the row is taken whatever an earlier
    // dialog announced last.
    for (int notice = 0; notice < 2; ++notice)
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(tree, kTreeKitSelectionChanged), reinterpret_cast<LPARAM>(window));
    return true;
  }

  // File > New... with the dialog choosing, its picture left at the shot's
  // path (when given) once the choice is shown; the page shown afterwards,
  // null when the choice could not be made.
  CorvelDoc* NewFromDialog(const Choice& choice, const std::string& shot = std::string()) {
    static Choice wanted;
    static std::string wantedShot;
    static bool chosen = false;
    wanted = choice;
    wantedShot = shot;
    chosen = false;
    pl::SetDialogAutomation([](HWND dialog) {
      const HWND tabs = GetDlgItem(dialog, NewDocumentDialog::kTabs);
      // No other question is expected: it is refused.
      if (!tabs) {
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(wanted.tab), 0);
      NMHDR change{tabs, static_cast<UINT_PTR>(NewDocumentDialog::kTabs), TCN_SELCHANGE};
      SendMessageW(dialog, WM_NOTIFY, NewDocumentDialog::kTabs, reinterpret_cast<LPARAM>(&change));
      const UINT categories =
          wanted.tab == 1 ? NewDocumentDialog::kTemplateCategories : NewDocumentDialog::kGeneralCategories;
      const UINT items = wanted.tab == 1 ? NewDocumentDialog::kTemplateItems : NewDocumentDialog::kGeneralItems;
      chosen = Choose(dialog, categories, wanted.category) && Choose(dialog, items, wanted.item);
      if (chosen && !wantedShot.empty()) {
        // The page preview is laid out in idle time, as the program's loop
        // runs it.
        PumpUntilIdle();
        for (LONG count = 0; count < 1000 && GetCorvelApp()->OnIdle(count); ++count) {
        }
        PumpUntilIdle();
        GetWindowRect(GetDlgItem(dialog, NewDocumentDialog::kPreviewPlace), &previewArea);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&previewArea), 2);
        GrabWindowToPng(dialog, CString(pl::FromUtf8(wantedShot)).GetString());
      }
      SendMessageW(dialog, WM_COMMAND, chosen ? IDOK : IDCANCEL, 0);
    });
    CorvelView* before = GetActiveCorvelView();
    Evaluate(before ? before->GetCorvelDocument() : nullptr, u"tl.doMenuCommand('TLMenu_File_NewDocument')");
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(chosen) << pl::ToUtf8(wanted.category) << " / " << pl::ToUtf8(wanted.item);
    if (!chosen) return nullptr;
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }

  static std::string Source(CorvelDoc* page) {
    CString text;
    if (page) page->WriteSource(text);
    return pl::ToUtf8(text.View());
  }
  static std::u16string Basic() {
    CString text;
    return std::u16string(GetLocalizedString(text, u"newDocumentDialog/BasicPageStr").View());
  }
};

TEST_F(NewDocumentsProgramTest, FileNewMakesABlankPageAPageFromADesignAndOneFromASiteTemplate) {
  AddSampleSite();
  CorvelDoc* blank = NewFromDialog({0, Basic(), u"HTML"});
  ASSERT_NE(blank, nullptr) << messages_;
  EXPECT_TRUE(blank->GetPathName().IsEmpty());
  EXPECT_NE(Source(blank).find("<body"), std::string::npos);
  EXPECT_EQ(GetPrefsModel().newDocument.lastItem, 0);

  CorvelDoc* story = NewFromDialog({0, u"Page Designs", u"Story"});
  ASSERT_NE(story, nullptr) << messages_;
  const std::string designed = Source(story);
  EXPECT_TRUE(story->GetPathName().IsEmpty()) << "a new, untitled page";
  EXPECT_NE(designed.find("Write the story here."), std::string::npos) << designed;
  EXPECT_EQ(GetPrefsModel().newDocument.lastCategory, 5) << "the sample folders follow the four type rows";
  // The template is chosen while a page of the site is shown.
  story->SetModifiedFlag(FALSE);
  auto* about = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(
      CString(pl::FromNative(PagePath("site/about.html"))), u"HTML", true, false));
  ASSERT_NE(about, nullptr);
  about->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(about);
  PumpUntilIdle();

  const std::string shot = PagePath("new-from-template.png");
  CorvelDoc* fromTemplate = NewFromDialog({1, u"Site \"Bakery\"", u"main"}, shot);
  ASSERT_NE(fromTemplate, nullptr) << messages_;
  // The template's paper shows in the preview area, above the dialog's
  // other controls.
  const QImage picture(QString::fromStdString(shot));
  int paper = 0;
  for (int y = previewArea.top; y < previewArea.bottom; ++y)
    for (int x = previewArea.left; x < previewArea.right; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      paper +=
          std::abs(qRed(pixel) - 0xf4) < 12 && std::abs(qGreen(pixel) - 0xef) < 12 && std::abs(qBlue(pixel) - 0xe2) < 12
              ? 1
              : 0;
    }
  EXPECT_GT(paper, (previewArea.right - previewArea.left) * (previewArea.bottom - previewArea.top) / 10);
  const std::string instance = Source(fromTemplate);
  EXPECT_NE(instance.find("<!-- InstanceBegin template=\""), std::string::npos) << instance;
  EXPECT_TRUE(fromTemplate->IsTemplateInstance());
  EXPECT_EQ(GetPrefsModel().newDocument.lastTab, 1);
}

TEST_F(NewDocumentsProgramTest, TheFirstSaveOfADesignPageCopiesItsFilesAndRewritesItsLinks) {
  AddSampleSite();
  CorvelDoc* story = NewFromDialog({0, u"Page Designs", u"Story"});
  ASSERT_NE(story, nullptr) << messages_;
  static std::vector<std::u16string> listed;
  static int asked = 0;
  listed.clear();
  asked = 0;
  pl::SetDialogAutomation([](HWND dialog) {
    ++asked;
    const HWND list = GetDlgItem(dialog, CopyDependentsDialog::kList);
    const auto count = SendMessageW(list, kTreeKitGetCount, 0, 0);
    for (int i = 0; i < count; ++i) {
      const auto length = SendMessageW(list, kTreeKitGetTextLength, static_cast<WPARAM>(i), 0);
      std::u16string row(static_cast<size_t>(length) + 1, u'\0');
      SendMessageW(list, kTreeKitGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
      row.resize(static_cast<size_t>(length));
      listed.push_back(row);
    }
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const CString saved(pl::FromNative(PagePath("site/news.html")));
  ASSERT_TRUE(story->OnSaveDocument(saved.GetString()));
  PumpUntilIdle();
  EXPECT_EQ(asked, 1);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"banner.gif", u"photo.gif", u"story.css"}));
  for (const char* copied : {"site/banner.gif", "site/photo.gif", "site/story.css"})
    EXPECT_TRUE(fs::exists(PagePath(copied))) << copied;
  const std::string page = pl::ReadFileBytes(PagePath("site/news.html"));
  EXPECT_NE(page.find("src=\"banner.gif\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"story.css\""), std::string::npos) << page;
  const std::string sheet = pl::ReadFileBytes(PagePath("site/story.css"));
  EXPECT_NE(sheet.find("url(\"banner.gif\")"), std::string::npos) << sheet;
  const fs::path shipped = scratch_ / "program/BuiltIn/Pages/story.css";
  const auto apart = fs::last_write_time(PagePath("site/story.css")) - fs::last_write_time(shipped);
  EXPECT_LT(std::chrono::abs(apart), std::chrono::milliseconds(1))
      << "the rewritten sheet keeps the shipped one's times";
  ASSERT_TRUE(story->OnSaveDocument(saved.GetString()));
  EXPECT_EQ(asked, 1) << "a later save asks nothing";
}

TEST_F(NewDocumentsProgramTest, ASampleStyleSheetOpensAsAnUntitledCopy) {
  CorvelDoc* sheet = NewFromDialog({0, u"Style Sheets", u"Calm"});
  ASSERT_NE(sheet, nullptr) << messages_;
  EXPECT_TRUE(sheet->GetPathName().IsEmpty()) << "the shipped sheet is not written by a save";
  EXPECT_TRUE(sheet->IsModified());
  EXPECT_NE(Source(sheet).find("#2a5d84"), std::string::npos) << Source(sheet);
}

TEST_F(NewDocumentsProgramTest, WithoutTheDialogTheMenuStillAsksAndTheDefaultPageNeedsAShortcut) {
  NewDocumentValues quiet = GetPrefsModel().newDocument.values();
  quiet.showDialog = false;
  GetPrefsModel().AssignNewDocument(quiet, false);
  static int shown = 0;
  shown = 0;
  pl::SetDialogAutomation([](HWND dialog) {
    ++shown;
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CorvelView* before = GetActiveCorvelView();
  EXPECT_EQ(Evaluate(before ? before->GetCorvelDocument() : nullptr, u"String(tl.newDocument())"), "undefined");
  EXPECT_EQ(shown, 1) << "a command that is no shortcut shows the dialog";

  // Through the site window the default page is made at once, XHTML as the
  // preferences ask for a type of kind 0.
  quiet.defaultXHTML = true;
  GetPrefsModel().AssignNewDocument(quiet, false);
  {
    SiteWindowCommandScope fromSiteWindow;
    EXPECT_EQ(Evaluate(before ? before->GetCorvelDocument() : nullptr, u"String(tl.newDocument() != null)"), "true");
  }
  EXPECT_EQ(shown, 1);
  CorvelView* made = GetActiveCorvelView();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetCorvelDocument()->IsXHTML());
  EXPECT_TRUE(made->GetCorvelDocument()->GetPathName().IsEmpty());
}

}  // namespace new_documents_program_test
