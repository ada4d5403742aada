// The document manager in the real program: the shell's open goes to the
// frame manager's windows, a page already open comes to the front, the
// page for the next save dialog, and the plain file-name dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/desktop/normalization_controls.h"
#include "platform/afx/document.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/utilities/last_folder.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// Adds to the running program of ProgramRunTest short ways to its two managers, and clears the
// dialog and beep hooks that the tests install.
class DocManagerTest : public ProgramRunTest {
 protected:
  // The hooks capture locals of the test body by reference, and those are gone by now. They are
  // cleared before the base class shuts the program down, so that nothing shown on the way out can
  // call them.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBeepHook(nullptr);
    ProgramRunTest::TearDown();
  }
  CorvelDocManager& Documents() { return *app_->GetDocManager(); }
  CorvelFrameManager& Frames() { return *app_->GetFrameManager(); }
  static CString Wide(const std::string& text) { return CString(pl::FromUtf8(text)); }
};

TEST_F(DocManagerTest, TheShellOpenUsesTheFrameManagerAndBringsAnOpenPageToTheFront) {
  ASSERT_NE(app_->GetDocManager(), nullptr);
  const CString first = Wide(Write("first.html"));
  CDocument* firstPage = app_->OpenDocumentFile(first);
  PumpUntilIdle();
  ASSERT_NE(firstPage, nullptr);
  CorvelFrame* firstFrame = Frames().FindFrameForDocumentURL(first);
  ASSERT_NE(firstFrame, nullptr);
  EXPECT_EQ(Frames().GetActiveFrame(), firstFrame);
  CString upper = first;
  // MakeUpper changes the copy in place; first keeps its spelling for the second open below.
  EXPECT_EQ(Documents().FindDocumentByPath(upper.MakeUpper()), firstPage) << "paths compare without case";

  // A second window in front; the shell's open of the first page brings
  // its window back rather than opening the page again.
  CorvelFrame* secondFrame = Frames().OpenDocument(Wide(Write("second.html")), u"HTML", true, false);
  ASSERT_NE(secondFrame, nullptr);
  secondFrame->ShowWindow(SW_SHOW);
  Frames().ActivateFrame(secondFrame);
  PumpUntilIdle();
  // Counted with both windows open, so the repeated open must leave exactly this number.
  const size_t frames = FrameCount();
  EXPECT_EQ(app_->OpenDocumentFile(first), firstPage);
  PumpUntilIdle();
  EXPECT_EQ(FrameCount(), frames);
  EXPECT_EQ(Frames().GetActiveFrame(), firstFrame);

  // The page set for the save dialog is taken once; then the active page.
  CDocument* secondPage = FramePage(secondFrame);
  ASSERT_NE(secondPage, nullptr);
  Documents().SetPromptDocument(secondPage);
  EXPECT_EQ(Documents().GetPromptDocument(), secondPage);
  EXPECT_EQ(Documents().GetPromptDocument(), firstPage);
  // A page closed before its dialog came is not asked about.
  Documents().SetPromptDocument(secondPage);
  ASSERT_TRUE(Frames().CloseFrame(secondFrame));
  PumpUntilIdle();
  // Closing the second window makes the first page the active one again, and the request falls
  // back to it.
  EXPECT_EQ(Documents().GetPromptDocument(), firstPage);

  // An empty path must match no page, not even one that has no path of its own.
  EXPECT_EQ(Documents().FindDocumentByPath(CString()), nullptr);
  EXPECT_EQ(Documents().FindDocumentByPath(Wide(Write("never-opened.html"))), nullptr);
}

TEST_F(DocManagerTest, NothingOpensInAModalStateAndAFailedOpenGivesNoPage) {
  int beeps = 0;
  // Counts beeps instead of sounding them; the refused open is expected to answer with exactly
  // one.
  pl::SetMessageBeepHook([&](UINT) { ++beeps; });
  const size_t frames = FrameCount();
  // The depth must be left again before the second half, or the missing file would be refused for
  // the modal state and not for being missing.
  EnterModalDepth();
  EXPECT_EQ(Documents().OpenFileForEditing(Wide(Write("modal.html"))), nullptr);
  LeaveModalDepth();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(FrameCount(), frames);

  // A file that is not there: the program says so, and no page is answered.
  pl::ScriptedMessageBoxes boxes;
  // The path is put together by hand because Write would create the file.
  EXPECT_EQ(Documents().OpenFileForEditing(Wide(std::string(scratch_ / "pages") + "/missing.html")), nullptr);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(DocManagerTest, ThePlainDialogStartsInTheURLsFolderAndAnswersTheChosenPath) {
  const std::string folder = std::string(scratch_ / "pages");
  Write("chosen.htm");
  // The trailing slash makes the URL name the folder itself and not a file called "pages" in its
  // parent.
  const CString startURL(pl::PathToFileURL(pl::FromUtf8(folder + "/")).c_str());
  // Stands in for the user: it types a name and presses OK. Only the bare name is typed, so the
  // folder in the expected path can come only from the start URL.
  pl::SetDialogAutomation([](HWND dialog) {
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, u"chosen.htm");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CString name;
  ASSERT_TRUE(Documents().PromptForFileName(name, 0, startURL));
  EXPECT_EQ(std::u16string(name.GetString()), pl::FromNative(folder) + u"\\chosen.htm");

  pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  // A text that no dialog would produce shows that Cancel leaves the caller's string untouched.
  CString kept(u"unchanged");
  EXPECT_FALSE(Documents().PromptForFileName(kept, 0, startURL));
  EXPECT_EQ(kept, CString(u"unchanged"));
}

TEST_F(DocManagerTest, SavingProposesThePageTypesExtensionAndAKeptFileAsksAgain) {
  const std::string folder = std::string(scratch_ / "pages");
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(Wide(Write("page.html"))));
  ASSERT_NE(page, nullptr);
  PumpUntilIdle();
  CString typeExtension;
  page->GetDefaultExtension(typeExtension);
  ASSERT_FALSE(typeExtension.IsEmpty());
  // The type may give its extension with or without the dot; the expected path below needs it with
  // one.
  if (typeExtension[0] != u'.') typeExtension = u"." + typeExtension;
  Write("taken.htm");
  // The start folder is also the folder of the chosen file, so KeepsPromptedFolder answers false
  // and the remembered folder stays as set here. The trailing backslash matches the form that
  // FolderPartOfPrompted returns.
  SetLastFolder(CString(pl::FromNative(folder).c_str()) + u"\\");
  std::vector<std::u16string> proposed;
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t shown[260] = {};
    ::GetDlgItemTextW(dialog, kFileDialogNameBox, shown, 260);
    // Recorded before the name is chosen, so the size is 1 during the first run, which types the
    // existing "taken.htm". Later runs type "fresh", which ends the loop.
    proposed.emplace_back(shown);
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, proposed.size() == 1 ? u"taken.htm" : u"fresh");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  pl::ScriptedMessageBoxes boxes;
  // Refusing to replace "taken.htm" is what brings the dialog up a second time.
  boxes.Answer(IDNO);
  // The extension is deliberately not a page extension, so the proposal shows that it is replaced
  // and not merely kept.
  CString name(u"page.txt");
  Documents().SetPromptDocument(page);
  ASSERT_TRUE(Documents().DoPromptFileName(name, 0, OFN_HIDEREADONLY, FALSE));
  ASSERT_EQ(proposed.size(), 2u) << "a kept file shows the dialog again";
  // The page's own name with a page extension (the dialog's first page filter
  // may shorten the type's ".html").
  EXPECT_EQ(proposed[0].substr(0, 8), u"page.htm");
  // Two dialogs but one question: "fresh" with its extension names no existing file.
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(std::u16string(name.GetString()), pl::FromNative(folder) + u"\\fresh" + typeExtension.GetString())
      << "the extension added";
  CString kept;
  GetLastFolder(kept);
  EXPECT_EQ(kept, CString(pl::FromNative(folder).c_str()) + u"\\");

  // A name in another folder makes that folder the next dialog's start.
  std::filesystem::create_directories(folder + "/other");
  // Ends in a backslash because it serves both as the prefix of the typed name and as the folder
  // expected back.
  const std::u16string other = pl::FromNative(folder) + u"\\other\\";
  pl::SetDialogAutomation([&](HWND dialog) {
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, (other + u"moved").c_str());
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CString moved(u"page.txt");
  // No page is set this time, so the request falls back to the active page.
  ASSERT_TRUE(Documents().DoPromptFileName(moved, 0, OFN_HIDEREADONLY, FALSE));
  // This folder differs from the start folder, so it replaces the remembered one, unlike in the
  // first half.
  GetLastFolder(kept);
  EXPECT_EQ(std::u16string(kept.GetString()), other);
}

TEST_F(DocManagerTest, AnOpenWithoutParentKeepsTheMainWindowAndFramesetPagesAreFound) {
  CWnd* main = app_->m_pMainWnd;
  ASSERT_NE(main, nullptr);
  const CString alone = Wide(Write("alone.html"));
  EXPECT_NE(Documents().OpenFileForEditing(alone, 0), nullptr);
  // The lone page gets a window of its own, yet the program's main window must stay the one it
  // was.
  EXPECT_EQ(app_->m_pMainWnd, main);
  // A path that is already in its long form comes back unchanged.
  EXPECT_EQ(GetLongPath(alone), alone);

  Write("left.html");
  Write("right.html");
  const CString set = Wide(Write("set.html",
                                 "<html><frameset cols=\"50%,50%\"><frame src=\"left.html\">"
                                 "<frame src=\"right.html\"></frameset></html>"));
  ASSERT_NE(app_->OpenDocumentFile(set), nullptr);
  PumpUntilIdle();
  CorvelFrame* shown = Frames().GetActiveFrame();
  ASSERT_NE(shown, nullptr);
  // The right page is only ever loaded through the frameset; finding it by path shows that frame
  // pages are registered like pages opened directly.
  const CString right = Wide(std::string(scratch_ / "pages") + "/right.html");
  CDocument* rightPage = Documents().FindDocumentByPath(right);
  ASSERT_NE(rightPage, nullptr);
  // The search carries its question and its answers: the page goes in first, and the call fills in
  // frame and firstDocument.
  FrameDocumentSearch search{rightPage};
  ASSERT_TRUE(Frames().FindFrameForDocument(search));
  EXPECT_EQ(search.frame, shown);
  ASSERT_NE(search.firstDocument, nullptr);
  // The search was for the right page but answers with the left one, the first in the frameset.
  // "left.html" is nine characters long, hence Right(9).
  EXPECT_EQ(search.firstDocument->GetPathName().Right(9), CString(u"left.html")) << "the frameset's first page";
  // A page no frameset shows (the lone page's window shows no frameset).
  FrameDocumentSearch none{Documents().FindDocumentByPath(alone)};
  EXPECT_FALSE(Frames().FindFrameForDocument(none));
  // A failed search leaves the frame null, so a caller can test either the result or the field.
  EXPECT_EQ(none.frame, nullptr);
}

TEST_F(DocManagerTest, TheActiveViewIsTheActiveFramesEditingViewAndATypeNumberNamesTheType) {
  CDocument* page = app_->OpenDocumentFile(Wide(Write("viewed.html")));
  ASSERT_NE(page, nullptr);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), page);
  // Ties the two lookups together: the active view must sit in the very frame that
  // GetActiveCorvelFrame names.
  EXPECT_EQ(view->GetParentFrame(), GetActiveCorvelFrame());

  // Number -1 is the type named "Text"; unseen, the shown page stays.
  CorvelFrame* text = Frames().OpenURLOfType(CString(), INTERNAL_TYPE_OTHER, true);
  PumpUntilIdle();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsHidden());
  auto* textPage = dynamic_cast<CorvelDoc*>(FramePage(text));
  ASSERT_NE(textPage, nullptr);
  ASSERT_NE(textPage->GetDocTypeInfo().documentType, nullptr);
  EXPECT_EQ(textPage->GetDocTypeInfo().documentType->id, CString(u"Text"));
  // The unseen window must hold a page of its own and not take over the one on show.
  EXPECT_NE(FramePage(text), page);
}

TEST_F(DocManagerTest, AStyleSheetTurnsThePagePanelsOff) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  ASSERT_NE(app_->OpenDocumentFile(Wide(Write("plain.html"))), nullptr);
  PumpUntilIdle();
  // The starting value matters: without it the 1 below could be left from an earlier state.
  EXPECT_EQ(panels->DisabledByDocument(), 0);
  // The shell's open refuses style sheets; a script's open takes them.
  ASSERT_NE(Frames().OpenDocument(Wide(Write("look.css", "p { color: red; }")), u"HTML", false, false), nullptr);
  // The style sheet was asked for under the type name "HTML", yet the panels go off, so the
  // requested name does not decide this.
  EXPECT_EQ(panels->DisabledByDocument(), 1);
}

// A control of the dialog or of the part the program adds to it.
HWND FindDialogControl(HWND window, int id) {
  // Searches depth first: each child is tested, then everything inside it, then its next sibling.
  // GetDlgItem sees direct children only and would miss controls that sit in a nested window.
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetWindowLongPtrW(child, GWLP_ID) == id) return child;
    if (HWND inner = FindDialogControl(child, id)) return inner;
  }
  return nullptr;
}

// Changes both settings inside the dialog and expects them on the page after OK, then checks that
// a page in a single-byte encoding is not offered them.
TEST_F(DocManagerTest, AUnicodePagesSaveDialogCarriesItsSignatureAndNormalisation) {
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(
      Wide(Write("unicode.html", "<html><head><meta charset=\"utf-8\"></head><body>page</body></html>"))));
  ASSERT_NE(page, nullptr);
  PumpUntilIdle();
  // 65001 is the Windows code page number of UTF-8; the test page states it through its meta tag.
  ASSERT_EQ(page->GetEncoding(), 65001);
  // Both values are noted before the dialog, so the checks below measure a change and do not
  // assume the program's defaults.
  const bool signature = page->HasByteOrderMark();
  const int form = page->GetNormalizationForm();
  // Starts at the failing value, so an automation that never runs cannot pass; chosenForm does the
  // same with -1.
  bool panelShown = false;
  LRESULT chosenForm = -1;
  pl::SetDialogAutomation([&](HWND dialog) {
    HWND check = FindDialogControl(dialog, NormalizationControls::kCheckId);
    HWND list = FindDialogControl(dialog, NormalizationControls::kListId);
    // Reads the list's own style bit, so the result does not depend on whether its parent windows
    // are on screen yet.
    panelShown = check != nullptr && list != nullptr && (::GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE) != 0;
    // Sends the opposite of the page's present state, so the signature must flip whichever way it
    // began. BM_SETCHECK sends no click notification.
    if (check) ::SendMessageW(check, BM_SETCHECK, signature ? BST_UNCHECKED : BST_CHECKED, 0);
    if (list) {
      ::SendMessageW(list, CB_SETCURSEL, 2, 0);
      // The entry's item data, not its index 2, is what the page's normalisation form is compared
      // with.
      chosenForm = ::SendMessageW(list, CB_GETITEMDATA, 2, 0);
    }
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, u"unicode-copy");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  pl::ScriptedMessageBoxes boxes;
  CString name(u"unicode.html");
  Documents().SetPromptDocument(page);
  ASSERT_TRUE(Documents().DoPromptFileName(name, 0, OFN_HIDEREADONLY, FALSE));
  EXPECT_TRUE(panelShown);
  // "unicode-copy" is a new name, so no question about replacing a file may appear.
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_NE(page->HasByteOrderMark(), signature);
  // If the chosen form were the one the page already had, the next check would prove nothing.
  ASSERT_NE(chosenForm, form) << "the third form differs from the page's";
  EXPECT_EQ(page->GetNormalizationForm(), chosenForm);

  // A page in a single-byte encoding gets the plain dialog.
  auto* plain = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(
      Wide(Write("latin.html", "<html><head><meta charset=\"windows-1252\"></head><body>page</body></html>"))));
  ASSERT_NE(plain, nullptr);
  PumpUntilIdle();
  // Starts as true so that the test fails if the dialog never comes up.
  bool plainHasPanel = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Only looks and then cancels, so the prompt answers FALSE and the plain page's settings are
    // not part of this check.
    plainHasPanel = FindDialogControl(dialog, NormalizationControls::kCheckId) != nullptr;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CString plainName(u"latin.html");
  Documents().SetPromptDocument(plain);
  EXPECT_FALSE(Documents().DoPromptFileName(plainName, 0, OFN_HIDEREADONLY, FALSE));
  EXPECT_FALSE(plainHasPanel);
}

}  // namespace
