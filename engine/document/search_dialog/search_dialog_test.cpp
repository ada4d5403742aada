/*
 * Drives the find-and-replace dialog through window messages and key events, then checks what it
 * shows, what it stores in the query and the settings, and what it reports. DialogHost puts a real
 * SearchContext behind the dialog, so a button press runs through to the page and its undo
 * history. SearchDialogAlone passes a recording function instead and checks the notification
 * numbers. The fixtures load the dialog resources before a window is made. Messages are pumped
 * after most actions, because work such as rebuilding the rows is posted and not done at once.
 */
#include "engine/document/search_dialog/search_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/search/search_test_support.h"
#include "engine/document/search_dialog/search_dialog_ids.h"
#include "engine/document/search_dialog/search_dialog_labels.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/runs/run.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/program_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_pos.h"

namespace {

using namespace search_dialog_ids;

// The settings section under which the dialog's placement is read and written here. It has to
// match the dialog's own section name, or the reads below give their default of 0.
constexpr char16_t kSection[] = u"Find And Replace";

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// GetWindowRect answers in screen coordinates. The RECT is mapped as two points into the dialog's
// client area, so a result doesn't depend on where the dialog stands and can be compared between
// two dialogs.
RECT ClientPlace(HWND dialog, int id) {
  RECT r = WindowRect(GetDlgItem(dialog, id));
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// False for a hidden control, for a control in a hidden dialog, and also for an id the dialog
// doesn't have, as GetDlgItem then gives null.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)); }

// Sends the click notification straight to the dialog. The button itself isn't pressed, so a check
// box keeps its state and has to be set with CheckDlgButton first. The pump afterwards lets posted
// work, such as a rebuild of the rows, finish before the caller looks.
void Click(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  dlgtest::Pump(dialog);
}

// The application's side: dialogs made for the search context on the real
// template, with their placement kept in the test's settings.
class DialogHost : public search_test::SearchPage {
 protected:
  // Passes the context's requests on to the fixture's TestHost, with one real difference:
  // CreateSearchDialog makes a SearchDialog with a window. The calls with empty bodies have no
  // effect that these tests look at.
  class Host final : public ISearchHost {
   public:
    explicit Host(search_test::TestHost& base) : base_(base) {}
    ISearchView* GetActiveSearchView() override { return base_.GetActiveSearchView(); }
    // Makes the dialog on the query named in the request and notes it in made. The settings are
    // handed over before Create, so that a stored placement is at hand when the window is set up.
    ISearchDialog* CreateSearchDialog(SearchContext& context, const SearchDialogRequest& request) override {
      auto* dialog = new SearchDialog;
      dialog->SetSettings(&base_.Settings());
      // The dialog gets the query's own root and a pointer to its replace record, not copies made
      // here. That is why text typed in the replace box can be read from context_->Query() before
      // a button is pressed.
      if (!dialog->Create(&SearchDialog::NotifySearchContext, &context, request.findOnly, request.fromScript, 0,
                          request.notFromSiteView, 0, request.folder, &request.query->Factory(), request.query->Root(),
                          &request.query->replace, true)) {
        // A failed Create leaves no window that could end the object's life, so it is deleted
        // here, and null tells the context that there is no dialog.
        delete dialog;
        return nullptr;
      }
      made = dialog;
      return dialog;
    }
    CString LoadText(int id) override { return base_.LoadText(id); }
    void ShowMessage(const CString& text, UINT flags, ISearchDialog* owner) override {
      base_.ShowMessage(text, flags, owner);
    }
    void ShowReport(const CString& text, ISearchDialog* parent) override { base_.ShowReport(text, parent); }
    void ShowFileError(const CFileException& error, const CString& path) override { base_.ShowFileError(error, path); }
    bool ChooseQueryFile(bool save, ISearchDialog* owner, CString* path) override {
      return base_.ChooseQueryFile(save, owner, path);
    }
    void RefreshSiteFileViews() override {}
    void ListenToSelection(SearchContext&) override {}
    void StopListeningToSelection(SearchContext&) override {}
    void RefreshSelection() override {}
    void CollectScriptGarbage() override {}
    void EndWaitCursor() override {}
    // No range counts as locked, so replacements in these pages are not held back by this answer.
    bool RangeMeetsLockedRegion(CorvelDoc&, const RunRange&) override { return false; }
    const pl::Profile& Settings() override { return base_.Settings(); }

    // The dialog made last. Nothing sets it back to null when that dialog closes, so use it only
    // while the window is known to be open; a later Show replaces it.
    SearchDialog* made = nullptr;

   private:
    search_test::TestHost& base_;
  };

  // The order matters: the application object and the dialog classes have to exist before a dialog
  // is created, and the resource handle has to point at the library with the dialog's template and
  // texts. The former handle is kept for TearDown.
  void SetUp() override {
    SearchPage::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  // The context goes first, while the host, the settings and the resource library are still in
  // place, because its dialog writes its placement as it closes. The pump then clears messages
  // that are still waiting, before the resource handle is put back.
  void TearDown() override {
    context_.reset();
    dlgtest::Pump();
    AfxSetResourceHandle(previous_);
    SearchPage::TearDown();
  }

  // The page, and the search context with its dialog shown over it.
  HWND OpenWithDialog(const std::string& markup, bool findOnly = false) {
    EXPECT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", markup)));
    view_ = std::make_unique<search_test::TestView>(doc_);
    host_.view = view_.get();
    context_ = std::make_unique<SearchContext>(dialogHost_);
    context_->Show(1, findOnly, nullptr, true, CString());
    dlgtest::Pump();
    return dialogHost_.made ? dialogHost_.made->m_hWnd : nullptr;
  }

  // In a row, control 0 is the kind list and control 1 the field beside it, which is the text box
  // for a text query. The handle is looked up on each call, since a rebuild of the rows can
  // replace the controls. With no rows, at(0) throws.
  HWND FindBox() const { return dialogHost_.made->Rows().at(0).controls[1]->m_hWnd; }

  // The same profile that Host gives to the dialog, so a value written here is one the dialog will
  // read, and the other way round.
  const pl::Profile& Settings() { return host_.Settings(); }

  // Built from host_, which belongs to a base class and therefore exists before this member and
  // outlives it.
  Host dialogHost_{host_};
  HINSTANCE previous_ = nullptr;
};

TEST_F(DialogHost, TheContextMakesTheDialogWithItsQueryAndOnlyTheSimpleControlsShow) {
  const HWND dialog = OpenWithDialog("<html><body><p>a cat sat</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(dlgtest::TextOf(dialog), u"Find and Replace");
  for (int id : {kFindNext, kReplace, kReplaceAll, kClose, kHelp, kMatchCaseBox, kFindLabel, kReplaceLabel})
    EXPECT_TRUE(Shown(dialog, id)) << id;
  for (int id : {kSearchIn, kFolderPath, kBrowse, kFindAll, kIgnoreWhitespaceBox, kRegExpBox, kWholeWordBox, kSaveQuery,
                 kLoadQuery, kAddRow, kRemoveRow, kProgress, kRowPlaceholder, kReplacePlaceholder, kActionList})
    EXPECT_FALSE(Shown(dialog, id)) << id;
  // One text row: the hidden kind list and the find text box.
  const auto& rows = dialogHost_.made->Rows();
  // Asserted, not just expected, because the lines below index into the row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].controls[0]->IsWindowVisible());
  EXPECT_TRUE(rows[0].controls[1]->IsWindowVisible());
  EXPECT_EQ(rows[0].ids[0], kFirstRowControl);
  // The search-in list holds the six scopes, the current document chosen.
  const HWND searchIn = GetDlgItem(dialog, kSearchIn);
  EXPECT_EQ(SendMessageW(searchIn, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageW(searchIn, CB_GETCURSEL, 0, 0), 1);
  // The entry's data carries the scope's number, here 5 for the entry at index 5.
  EXPECT_EQ(SendMessageW(searchIn, CB_GETITEMDATA, 5, 0), 5);
  // Closing tells the context, which forgets the dialog.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  dlgtest::Pump();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(context_->Dialog(), nullptr);
}

TEST_F(DialogHost, TypedTextAndFindNextSelectTheFirstMatch) {
  const HWND dialog = OpenWithDialog("<html><body><p>one cat, two cats</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  const HWND box = FindBox();
  EXPECT_EQ(GetFocus(), box);
  // Real key events are used so that the dialog hears of the changes in the same way as from a
  // user.
  dlgtest::Type(box, u"cat", dialog);
  EXPECT_EQ(dlgtest::TextOf(box), u"cat");
  // Tab to Find Next and press it.
  SetFocus(GetDlgItem(dialog, kFindNext));
  dlgtest::PressKey(GetFocus(), VK_SPACE, dialog);
  EXPECT_EQ(context_->Query().GetTopText(), CString(u"cat"));
  // The view was asked to show a match once. This is asserted because the selection below has no
  // meaning without it.
  ASSERT_EQ(view_->shown, 1);
  // In "one cat, two cats" the letters o, n, e and the blank take offsets 0 to 3, so the first
  // "cat" starts at 4 and ends before 7.
  EXPECT_EQ(view_->selection.start.offset, 4);
  EXPECT_EQ(view_->selection.end.offset, 7);
  // Find Next leaves the dialog open, unlike Replace All in the next test.
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(DialogHost, ReplaceAllReplacesEveryMatchAsOneUndoableStepAndCloses) {
  const HWND dialog = OpenWithDialog("<html><body><p>a cat, a cat</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  const std::string before = Source();
  dlgtest::Type(FindBox(), u"cat", dialog);
  const HWND replaceBox = GetDlgItem(dialog, kReplaceTextBox);
  ASSERT_TRUE(IsWindowVisible(replaceBox));
  SetFocus(replaceBox);
  dlgtest::Type(replaceBox, u"dog", dialog);
  // The replace record follows the typing at once; no button has been pressed yet.
  EXPECT_EQ(context_->Query().replace.param1, CString(u"dog"));
  // Counted just before the button is pressed, so the difference covers the replace-all alone: two
  // matches replaced, one step added.
  const int undoBefore = doc_.GetHistory().UndoCount();
  SetFocus(GetDlgItem(dialog, kReplaceAll));
  dlgtest::PressKey(GetFocus(), VK_SPACE, dialog);
  EXPECT_NE(Source().find("<p>a dog, a dog</p>"), std::string::npos) << Source();
  EXPECT_EQ(doc_.GetHistory().UndoCount(), undoBefore + 1);
  EXPECT_FALSE(IsWindow(dialog));
  // One undo has to bring back both words, which gives the source exactly as it was before.
  ASSERT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Source(), before);
}

TEST_F(DialogHost, EscapeClosesAndPlacementIsKept) {
  const HWND dialog = OpenWithDialog("<html><body><p>x</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  // No stored placement: the default size at the template's place.
  RECT r = WindowRect(dialog);
  EXPECT_EQ(r.right - r.left, 530);
  EXPECT_EQ(r.bottom - r.top, 219);
  // None of these four values equals the default placement, so the stored numbers can only come
  // from this move and not from the size the dialog opened with.
  SetWindowPos(dialog, nullptr, 120, 140, 600, 260, SWP_NOZORDER);
  dlgtest::Pump(dialog);
  // Escape pressed in the find text; the window is gone before the key's
  // release could be sent.
  dlgtest::SendKey(dlgtest::KeyTarget(FindBox()), QEvent::KeyPress, VK_ESCAPE);
  dlgtest::Pump(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  // The default of 0 differs from the expected values, so an entry that was never written fails
  // the check.
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceXPos", 0), 120u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceYPos", 0), 140u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceXSize", 0), 600u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceYSize", 0), 260u);

  // The next dialog comes back there.
  context_->Show(1, false, nullptr, true, CString());
  dlgtest::Pump();
  ASSERT_NE(context_->Dialog(), nullptr);
  r = WindowRect(dialogHost_.made->m_hWnd);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 260);
}

TEST_F(DialogHost, AStoredPlaceOffTheScreenIsMovedBackOntoIt) {
  // The virtual screen is 1920 by 1080.
  struct Case {
    int x, y, width, height;
    // A wanted place of -1 means that the edge isn't checked, since it then comes from the
    // template.
    int wantX, wantY, wantWidth, wantHeight;
  };
  // Position 5000 lies beyond the width of 1920 and becomes 1870, which keeps 50 pixels in view.
  // Position 1050 is still above the bottom edge at 1080, yet it becomes 1000, so that 80 pixels
  // remain. In the third case the width of 0 also drops the stored height of 250: both sizes go
  // back to the default.
  const Case cases[] = {
      {5000, 100, 600, 250, 1870, 100, 600, 250},
      {200, 1050, 600, 250, 200, 1000, 600, 250},
      {300, 300, 0, 250, -1, -1, 530, 219},  // a value 0: the default size
  };
  for (const Case& c : cases) {
    // The dialog before writes its own place when it goes.
    context_.reset();
    // The old dialog has to be gone before the settings are written, or its own placement would
    // overwrite the values of this case.
    dlgtest::Pump();
    Settings().WriteProfileInt(kSection, u"FindReplaceXPos", c.x);
    Settings().WriteProfileInt(kSection, u"FindReplaceYPos", c.y);
    Settings().WriteProfileInt(kSection, u"FindReplaceXSize", c.width);
    Settings().WriteProfileInt(kSection, u"FindReplaceYSize", c.height);
    const HWND dialog = OpenWithDialog("<html><body><p>x</p></body></html>");
    ASSERT_NE(dialog, nullptr);
    const RECT r = WindowRect(dialog);
    if (c.wantX >= 0) {
      EXPECT_EQ(r.left, c.wantX) << c.x;
    }
    if (c.wantY >= 0) {
      EXPECT_EQ(r.top, c.wantY) << c.y;
    }
    EXPECT_EQ(r.right - r.left, c.wantWidth) << c.x;
    EXPECT_EQ(r.bottom - r.top, c.wantHeight) << c.x;
    // The dialog's own record of its height has to agree with the window after the placement was
    // adjusted.
    EXPECT_EQ(dialogHost_.made->CurrentHeight(), c.wantHeight);
  }
}

TEST_F(DialogHost, ClosingWhileMinimisedKeepsTheRectangleBeforeIt) {
  const HWND dialog = OpenWithDialog("<html><body><p>x</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  SetWindowPos(dialog, nullptr, 50, 60, 560, 230, SWP_NOZORDER);
  // The command comes before the small rectangle is set, so the dialog can note 50, 60, 560, 230
  // while it still has that place. The rectangle it has when it closes, 0, 1000, 160, 30, must not
  // reach the settings.
  SendMessageW(dialog, WM_SYSCOMMAND, 0xF022, 0);
  SetWindowPos(dialog, nullptr, 0, 1000, 160, 30, SWP_NOZORDER);
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  dlgtest::Pump();
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceXPos", 0), 50u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceYPos", 0), 60u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceXSize", 0), 560u);
  EXPECT_EQ(Settings().GetProfileInt(kSection, u"FindReplaceYSize", 0), 230u);
}

TEST_F(DialogHost, FindOnlyPutsCloseAndHelpWhereTheReplaceButtonsWere) {
  const HWND replacing = OpenWithDialog("<html><body><p>x</p></body></html>");
  ASSERT_NE(replacing, nullptr);
  const int matchCaseTop = ClientPlace(replacing, kMatchCaseBox).top;
  // The two placeholders are hidden but still have their places from the template. The distance
  // between their tops is the height that the find area takes, and so the amount by which the
  // lower controls move up in the find-only form.
  const int distance = ClientPlace(replacing, kReplacePlaceholder).top - ClientPlace(replacing, kRowPlaceholder).top;
  // The first dialog is closed before the second is opened, so that just one is alive and made is
  // unambiguous. The measures taken above are plain numbers and stay usable.
  context_.reset();
  dlgtest::Pump();

  const HWND dialog = OpenWithDialog("<html><body><p>x</p></body></html>", /*findOnly=*/true);
  ASSERT_NE(dialog, nullptr);
  // The controls below the find text move up into the replace area.
  EXPECT_EQ(ClientPlace(dialog, kMatchCaseBox).top, matchCaseTop - distance);
  for (int id : {kReplace, kReplaceAll, kReplaceLabel, kReplaceTextBox}) EXPECT_FALSE(Shown(dialog, id)) << id;
  // Find Next, Close and Help stand side by side in that order, and keep
  // their distance from the right edge as the window widens.
  const auto places = [&] {
    return std::vector<RECT>{ClientPlace(dialog, kFindNext), ClientPlace(dialog, kClose), ClientPlace(dialog, kHelp)};
  };
  const std::vector<RECT> before = places();
  EXPECT_LT(before[0].right, before[1].left);
  EXPECT_LT(before[1].right, before[2].left);
  EXPECT_EQ(before[0].top, before[1].top);
  EXPECT_EQ(before[1].top, before[2].top);
  const RECT r = WindowRect(dialog);
  // SWP_NOMOVE makes the call ignore the position 0, 0. The window gets 60 pixels wider on the
  // right, so controls tied to the right edge have to move by the same 60.
  SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + 60, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  dlgtest::Pump(dialog);
  const std::vector<RECT> after = places();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i].left, before[i].left + 60) << i;
}

TEST_F(DialogHost, ThePickUpReadsTheViewsSelectedTextAndTheDialogKeepsItsRange) {
  const HWND dialog = OpenWithDialog("<html><body><p>one cat, two cats</p></body></html>");
  ASSERT_NE(dialog, nullptr);
  SearchDialog* made = dialogHost_.made;
  EXPECT_FALSE(made->IsSetUpByScript());
  // Filled beforehand so that the checks show the text being emptied when there is nothing to pick
  // up, not merely left alone.
  CString text = u"left over";
  // No view, and a view without a selection: nothing to pick up.
  EXPECT_FALSE(made->PickUpSelection(*context_, nullptr, &text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(made->PickUpSelection(*context_, view_.get(), &text));
  EXPECT_TRUE(text.IsEmpty());
  // Find Next selects the first "cat" in the view.
  dlgtest::Type(FindBox(), u"cat", dialog);
  SetFocus(GetDlgItem(dialog, kFindNext));
  dlgtest::PressKey(GetFocus(), VK_SPACE, dialog);
  ASSERT_EQ(view_->shown, 1);
  EXPECT_TRUE(made->PickUpSelection(*context_, view_.get(), &text));
  EXPECT_EQ(text, CString(u"cat"));
  // The picked range has to name the same run as the view's selection, not just equal offsets in
  // some other run.
  EXPECT_EQ(made->PickedRange().start.run, view_->selection.start.run);
  EXPECT_EQ(made->PickedRange().start.offset, 4);
  EXPECT_EQ(made->PickedRange().end.offset, 7);
  made->MarkSetUpByScript();
  EXPECT_TRUE(made->IsSetUpByScript());
}

// The search callback runs the context's commands recorded: a replace-all
// is a busy phase of the dialog, which the plain notification's is not.
class SearchCallbacks : public search_test::SearchPage {
 protected:
  // The find text and the replace record are set in the query without a dialog, so the context is
  // told of the change before the callback asks for the replace-all. The callback gets the context
  // as an untyped pointer, as a dialog would pass it.
  void ReplaceAllThrough(SearchNotifyFn notify, const char16_t* find, const char16_t* replacement) {
    SetText(find);
    context_->Query().replace = ReplaceRecord{kReplaceText, replacement, u""};
    context_->DoCommand(kSearchQueryChanged, false);
    notify(kSearchReplaceAll, context_.get());
  }
};

TEST_F(SearchCallbacks, TheRecordedCallbackMakesReplaceAllABusyPhase) {
  Open("<html><body><p>a cat, a cat</p></body></html>");
  ReplaceAllThrough(&SearchDialog::NotifySearchContext, u"cat", u"dog");
  EXPECT_NE(Source().find("a dog, a dog"), std::string::npos) << Source();
  EXPECT_EQ(host_.dialog.busyPhases, 0);
  // This searches for the "dog" that the first pass put in, so it also depends on that pass having
  // worked. The count rises from 0 to 1 here, and busy being false at the end shows that the phase
  // was closed again.
  ReplaceAllThrough(&SearchDialog::RecordedSearchCallback, u"dog", u"cow");
  EXPECT_NE(Source().find("a cow, a cow"), std::string::npos) << Source();
  EXPECT_EQ(host_.dialog.busyPhases, 1);
  EXPECT_FALSE(host_.dialog.busy);
}

// ---- the dialog alone, with a recording notification ----

class SearchDialogAlone : public DialogHost {
 protected:
  // Static, because the dialog takes a plain function and an untyped pointer. Make passes this as
  // a SearchDialogAlone pointer, so the cast back gives the same type.
  static void Record(int code, void* context) { static_cast<SearchDialogAlone*>(context)->codes.push_back(code); }

  SearchDialog* Make(const char16_t* queryXML, bool findOnly = false) {
    // Loaded before Create, which takes the query's root. A second call in the same test reuses
    // query_, so the earlier window has to be destroyed first.
    query_.LoadQueryXML(queryXML);
    auto* dialog = new SearchDialog;
    dialog->SetSettings(&Settings());
    if (!dialog->Create(&Record, this, findOnly, false, 0, true, 0, CString(u"/site"), &query_.Factory(), query_.Root(),
                        &query_.replace, true)) {
      delete dialog;
      return nullptr;
    }
    dlgtest::Pump();
    return dialog;
  }
  std::vector<int> codes;
  SearchQuery query_;
};

TEST_F(SearchDialogAlone, EveryButtonReachesTheContextAsItsNumber) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"cat\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  codes.clear();
  const struct {
    int id;
    int code;
  } cases[] = {{kFindNext, 3}, {kReplace, 5}, {kLoadQuery, 11}, {kSaveQuery, 12}};
  for (const auto& c : cases) {
    codes.clear();
    Click(hwnd, c.id);
    ASSERT_FALSE(codes.empty()) << c.id;
    // The last number is compared because a button may send others first, for example while the
    // fields are stored.
    EXPECT_EQ(codes.back(), c.code) << c.id;
  }
  // A setting change: the search-in list.
  codes.clear();
  // CB_SETCURSEL changes the choice without telling the parent, so the selection change has to be
  // sent as a separate message. The tests below do the same for the other lists.
  SendMessageW(GetDlgItem(hwnd, kSearchIn), CB_SETCURSEL, 3, 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kSearchIn, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(hwnd, kSearchIn)));
  EXPECT_EQ(codes, std::vector<int>{9});
  // The folder given at creation reads back.
  CString folder;
  dialog->GetFolderPath(folder);
  EXPECT_EQ(folder, CString(u"/site"));
  // Find All stores, notifies 4 and closes: 1 follows.
  codes.clear();
  Click(hwnd, kFindAll);
  EXPECT_EQ(codes, (std::vector<int>{4, 1}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SearchDialogAlone, BrowseAndHelpGoThroughTheApplicationsServices) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"x\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  CString answer;
  std::vector<std::pair<DWORD, UINT>> helped;
  // The services are shared by the whole program, and these functions hold references to locals of
  // this test. They are therefore replaced by empty ones before the test ends.
  SearchDialogServices::Get().chooseFolder = [&](HWND owner, const CString& title, const CString& start,
                                                 CString* chosen) {
    EXPECT_EQ(owner, hwnd);
    EXPECT_EQ(title, CString(u"Choose the folder to search"));
    // Holds for both clicks: the first one is cancelled, so the folder is still "/site" when the
    // second one asks.
    EXPECT_EQ(start, CString(u"/site"));
    *chosen = answer;
    return !answer.IsEmpty();
  };
  SearchDialogServices::Get().showHelp = [&](DWORD topic, UINT command) { helped.emplace_back(topic, command); };
  Click(hwnd, kBrowse);  // cancelled
  CString folder;
  dialog->GetFolderPath(folder);
  EXPECT_EQ(folder, CString(u"/site"));
  // The function reads answer by reference, so the next click gets this folder and a true result.
  // The empty text before it stood for a cancelled choice.
  answer = u"/site/docs";
  Click(hwnd, kBrowse);
  dialog->GetFolderPath(folder);
  EXPECT_EQ(folder, CString(u"/site/docs"));
  Click(hwnd, kHelp);
  EXPECT_EQ(helped, (std::vector<std::pair<DWORD, UINT>>{{152078, 1}}));
  SearchDialogServices::Get() = SearchDialogServices{};
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, OptionBoxesReadBackAndFollowTheirRules) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  const HWND box = dialog->Rows().at(0).controls[1]->m_hWnd;
  SearchOptions options;
  options.matchCase = 1;
  options.ignoreWhitespace = 1;
  options.wholeWord = 1;
  dialog->ShowOptions(options);
  EXPECT_TRUE(dialog->GetMatchCase());
  EXPECT_TRUE(dialog->GetIgnoreWhitespace());
  EXPECT_FALSE(dialog->GetUseRegExp());
  EXPECT_TRUE(dialog->GetWholeWord());

  struct Case {
    const char16_t* text;
    bool wholeWordEnabled;
    bool ignoreWhitespaceEnabled;
  };
  // Typed, so that the box tells the dialog of each change.
  const Case cases[] = {{u"x", true, true}, {u"   ", false, false}, {u"a-b", false, true}, {u"ab_9", true, true}};
  for (const Case& c : cases) {
    // Emptied first, because typing adds to the text that is already there.
    SetWindowTextW(box, u"");
    SetFocus(box);
    dlgtest::Type(box, c.text, hwnd);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(hwnd, kWholeWordBox)) != 0, c.wholeWordEnabled) << pl::ToUtf8(c.text);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(hwnd, kIgnoreWhitespaceBox)) != 0, c.ignoreWhitespaceEnabled)
        << pl::ToUtf8(c.text);
  }
  // Regular expressions switch ignore-white-space off, and back.
  CheckDlgButton(hwnd, kRegExpBox, BST_CHECKED);
  Click(hwnd, kRegExpBox);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kIgnoreWhitespaceBox)));
  EXPECT_FALSE(dialog->GetIgnoreWhitespace());
  CheckDlgButton(hwnd, kRegExpBox, BST_UNCHECKED);
  Click(hwnd, kRegExpBox);
  // The test didn't check this box again, so the earlier choice has to survive the time in which
  // it was switched off.
  EXPECT_TRUE(dialog->GetIgnoreWhitespace());

  // Whole word wraps the text as an expression and takes it back.
  SetWindowTextW(box, u"");
  dlgtest::Type(box, u"ab", hwnd);
  // The word gets a boundary mark at both ends, and the dot is escaped so that it matches a dot
  // and not any character. SetFindText recognises this form and returns the plain text, while text
  // without it comes back unchanged.
  EXPECT_EQ(dialog->WrapWholeWord(u"a.b"), CString(u"\\ba\\.b\\b"));
  EXPECT_EQ(dialog->SetFindText(u"\\ba\\.b\\b"), CString(u"a.b"));
  EXPECT_EQ(dialog->SetFindText(u"plain"), CString(u"plain"));
  Click(hwnd, kFindNext);
  // Whole word is still on from ShowOptions, so the query holds the wrapped form of the typed
  // "ab". The attribute is put into a CString to compare the characters and not the pointers.
  EXPECT_EQ(CString(query_.TopCondition()->GetAttribute(QueryNames::Get().qname, nullptr, false)),
            CString(u"\\bab\\b"));
  // The action ran as an expression without the white-space rule; then
  // the boxes are put back.
  EXPECT_EQ(IsDlgButtonChecked(hwnd, kRegExpBox), 0u);
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, BusyPhasesDisableTheGroupAndCloseWaits) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"x\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  dialog->BeginBusy();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kFindNext)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kClose)));
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // A close during a busy phase must not destroy the window, although the Close button stays
  // enabled all through it.
  EXPECT_TRUE(IsWindow(hwnd));
  dialog->EndBusy();
  // The window is still there right after EndBusy, and the close that ends it is the second one,
  // sent below.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kFindNext)));
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, kClose)), u"Close");
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SearchDialogAlone, TagQueriesShowARowPerRunAndRowsResizeTheDialog) {
  SearchDialog* dialog = Make(
      u"<q><find><qtag qname=\"p\"><qattribute qname=\"class\" qcompare=\"!=\" qvalue=\"x\"></qattribute></qtag>"
      u"</find><replace action=\"setAttribute\" param1=\"id\" param2=\"y\"/></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  // One row for the tag and one for its attribute compare.
  ASSERT_EQ(dialog->Rows().size(), 2u);
  EXPECT_TRUE(Shown(hwnd, kAddRow));
  EXPECT_TRUE(Shown(hwnd, kRemoveRow));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kRemoveRow)));
  // The attribute row: operator "!=" is entry 3.
  const QueryRow& attribute = dialog->Rows()[1];
  EXPECT_EQ(static_cast<CComboBox*>(attribute.controls[2])->GetCurSel(), 3);
  // The action row shows set-attribute with its name, label and value.
  EXPECT_TRUE(Shown(hwnd, kActionList));
  EXPECT_FALSE(Shown(hwnd, kReplaceTextBox));
  EXPECT_TRUE(Shown(hwnd, kNameList));
  EXPECT_TRUE(Shown(hwnd, kParameterLabel));
  EXPECT_TRUE(Shown(hwnd, kValueList));
  EXPECT_FALSE(Shown(hwnd, kActionText));
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, kNameList)), u"id");

  // Adding a row below an attribute row adds an attribute compare under
  // the tag; the rebuild comes through the posted message.
  const int height = WindowRect(hwnd).bottom - WindowRect(hwnd).top;
  const int minimum = dialog->MinimumHeight();
  Click(hwnd, kAddRow);
  ASSERT_EQ(dialog->Rows().size(), 3u);
  const QueryNames& names = QueryNames::Get();
  ::Run* added = dialog->Rows()[2].run;
  EXPECT_EQ(added->tag, names.qattribute);
  EXPECT_EQ(CString(added->GetAttribute(names.qcompare, nullptr, false)), CString(u"="));
  EXPECT_EQ(WindowRect(hwnd).bottom - WindowRect(hwnd).top, height + 27);
  EXPECT_EQ(dialog->MinimumHeight(), minimum + 27);
  Click(hwnd, kRemoveRow);
  ASSERT_EQ(dialog->Rows().size(), 2u);
  EXPECT_EQ(WindowRect(hwnd).bottom - WindowRect(hwnd).top, height);

  // Choosing an action that takes a text shows the label and the text box.
  const HWND actions = GetDlgItem(hwnd, kActionList);
  // The start index -1 searches the whole list from its top. A missing text gives a negative
  // result, which the check below catches before it is used as a choice.
  const int at = static_cast<int>(SendMessageW(actions, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(u"Replace contents only")));
  ASSERT_GE(at, 0);
  SendMessageW(actions, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kActionList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(actions));
  EXPECT_TRUE(Shown(hwnd, kActionText));
  EXPECT_TRUE(Shown(hwnd, kParameterLabel));
  EXPECT_FALSE(Shown(hwnd, kValueList));
  SetWindowTextW(GetDlgItem(hwnd, kActionText), u"new\r\ntext");
  dialog->StoreRowsToQuery();
  EXPECT_EQ(query_.replace.action, kReplaceContents);
  // The edit box breaks lines with a carriage return and a line feed, but the query keeps the line
  // feed alone.
  EXPECT_EQ(query_.replace.param1, CString(u"new\ntext"));
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, TagNamesLoseTheirAngleBracketsAndTextQueriesHaveNoRowButtons) {
  SearchDialog* dialog = Make(u"<q><find><qtag qname=\"i\"></qtag></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  ASSERT_EQ(dialog->Rows().size(), 1u);
  // With a single row there is nothing to remove, as the query needs its top condition.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kRemoveRow)));
  auto* tagList = static_cast<CComboBox*>(dialog->Rows()[0].controls[1]);
  // Clears the list's choice, so that the text set next is what the row stores and not a chosen
  // entry.
  tagList->SetCurSel(-1);
  tagList->SetWindowText(u"<b>");
  dialog->StoreRowsToQuery();
  EXPECT_EQ(CString(query_.TopCondition()->GetAttribute(QueryNames::Get().qname, nullptr, false)), CString(u"b"));
  DestroyWindow(hwnd);

  dialog = Make(u"<q><find><qtext qname=\"x\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Shown(dialog->m_hWnd, kAddRow));
  EXPECT_FALSE(Shown(dialog->m_hWnd, kRemoveRow));
  DestroyWindow(dialog->m_hWnd);
}

TEST_F(SearchDialogAlone, ChoosingTextInTheKindListTurnsATagQueryIntoAText) {
  SearchDialog* dialog = Make(u"<q><find><qtag qname=\"p\"></qtag></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  // An action for tags is set on purpose: it has no meaning for a text query, so the change of
  // kind has to replace it with kReplaceText.
  query_.replace.action = kChangeTag;
  const HWND kinds = dialog->Rows().at(0).controls[0]->m_hWnd;
  EXPECT_EQ(dialog->Rows()[0].ids[0], kFirstRowControl);
  EXPECT_FALSE(IsWindowVisible(kinds));
  const int text = static_cast<int>(
      SendMessageW(kinds, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Text")));
  ASSERT_GE(text, 0);
  codes.clear();
  SendMessageW(kinds, CB_SETCURSEL, static_cast<WPARAM>(text), 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kFirstRowControl, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
  // The first control's change, the first kind change, the query changed.
  EXPECT_EQ(codes, (std::vector<int>{14, 13, 10}));
  EXPECT_EQ(query_.GetQueryKind(), kQueryText);
  EXPECT_EQ(query_.replace.action, kReplaceText);
  // The query has already changed at this point, but the rows are rebuilt by a posted message.
  // Their new controls can be looked at only after the pump.
  dlgtest::Pump(hwnd);
  ASSERT_EQ(dialog->Rows().size(), 1u);
  EXPECT_NE(dynamic_cast<CEdit*>(dialog->Rows()[0].controls[1]), nullptr);
  EXPECT_TRUE(Shown(hwnd, kReplaceTextBox));
  EXPECT_FALSE(Shown(hwnd, kActionList));
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, ConditionRowsOfATextQuery) {
  SearchDialog* dialog = Make(
      u"<q><find><qtext qname=\"cat\"><qtag qname=\"p\" qinside=\"true\" qnegate=\"true\"></qtag></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  ASSERT_EQ(dialog->Rows().size(), 2u);
  // The tag row below the text: the inside conditions only, "not inside"
  // chosen, then the tag-name list.
  auto* conditions = static_cast<CComboBox*>(dialog->Rows()[1].controls[0]);
  EXPECT_EQ(conditions->GetCount(), 2);
  // The number is read from the entry's data and not from its index: the list holds just two
  // conditions, so its indexes are 0 and 1 while the data are 4 for inside and 5 for not inside.
  EXPECT_EQ(static_cast<int>(conditions->GetItemData(conditions->GetCurSel())), 5);
  EXPECT_EQ(dlgtest::TextOf(dialog->Rows()[1].controls[1]->m_hWnd), u"p");
  // Removing it leaves the text; adding below the text makes an inside
  // tag row.
  const int height = WindowRect(hwnd).bottom - WindowRect(hwnd).top;
  Click(hwnd, kRemoveRow);
  ASSERT_EQ(dialog->Rows().size(), 1u);
  EXPECT_EQ(WindowRect(hwnd).bottom - WindowRect(hwnd).top, height - 27);
  Click(hwnd, kAddRow);
  ASSERT_EQ(dialog->Rows().size(), 2u);
  const QueryNames& names = QueryNames::Get();
  EXPECT_EQ(dialog->Rows()[1].run->tag, names.qtag);
  EXPECT_NE(dialog->Rows()[1].run->GetAttribute(names.qinside, nullptr, false), nullptr);
  // Fetched again because the earlier list belonged to the row that was removed.
  conditions = static_cast<CComboBox*>(dialog->Rows()[1].controls[0]);
  EXPECT_EQ(static_cast<int>(conditions->GetItemData(conditions->GetCurSel())), 4);
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, ATagWithoutEndTagOffersTheEmptyElementActions) {
  const CString savedFolder = GetTagLibraryRegistry().GetFolder();
  // The real tag libraries are needed to know that br has no end tag. The registry is shared, so
  // the former folder is put back at the end of the test.
  GetTagLibraryRegistry().SetFolder(CString(pl::FromUtf8(pl::GetProgramLocation().configuration + "/TagLibraries")));
  SearchDialog* dialog = Make(
      u"<q><find><qtag qname=\"p\"></qtag></find><replace action=\"replaceContents\" param1=\"x\" param2=\"\"/></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  const HWND actions = GetDlgItem(hwnd, kActionList);
  EXPECT_EQ(SendMessageW(actions, CB_GETCOUNT, 0, 0), 11);
  EXPECT_EQ(dlgtest::TextOf(actions), u"Replace contents only");
  EXPECT_TRUE(Shown(hwnd, kActionText));

  auto* tagList = static_cast<CComboBox*>(dialog->Rows().at(0).controls[1]);
  tagList->SetCurSel(-1);
  tagList->SetWindowText(u"br");
  // Setting the text from code doesn't report an edit, so the message that typing would cause is
  // sent here. In answer the dialog looks up the tag again, cuts the list from 11 actions to 7,
  // and changes an action that needs contents to one for the tag itself.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(tagList->GetDlgCtrlID(), CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(tagList->m_hWnd));
  EXPECT_EQ(SendMessageW(actions, CB_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(query_.replace.action, kReplaceTagAndContents);
  EXPECT_EQ(dlgtest::TextOf(actions), u"Replace tag");
  EXPECT_TRUE(Shown(hwnd, kActionText));
  DestroyWindow(hwnd);
  GetTagLibraryRegistry().SetFolder(savedFolder);
}

TEST_F(SearchDialogAlone, TallerWindowsGiveTheTextBoxesTheExtraHeight) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"x\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  const HWND findBox = dialog->Rows()[0].controls[1]->m_hWnd;
  const auto heightOf = [](HWND h) { return WindowRect(h).bottom - WindowRect(h).top; };
  const int findHeight = heightOf(findBox);
  const int replaceHeight = heightOf(GetDlgItem(hwnd, kReplaceTextBox));
  const RECT r = WindowRect(hwnd);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 40, SWP_NOMOVE | SWP_NOZORDER);
  dlgtest::Pump(hwnd);
  // The 40 extra pixels are shared evenly by the two text boxes, 20 for each. The find box is
  // looked up again in case the resize replaced it.
  EXPECT_EQ(heightOf(dialog->Rows()[0].controls[1]->m_hWnd), findHeight + 20);
  EXPECT_EQ(heightOf(GetDlgItem(hwnd, kReplaceTextBox)), replaceHeight + 20);
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, ShiftEnterBreaksTheLineAndTheSelectedTextScopeTakesASelectedFindText) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"ab\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  const HWND box = dialog->Rows().at(0).controls[1]->m_hWnd;
  dialog->FocusFirstField();
  EXPECT_EQ(GetFocus(), box);
  // FocusFirstField leaves the whole text selected, and a line break would then replace it. This
  // puts the caret between a and b instead.
  SendMessageW(box, EM_SETSEL, 1, 1);
  codes.clear();
  dlgtest::PressKey(box, VK_RETURN, hwnd, /*shift=*/true);
  EXPECT_EQ(dlgtest::TextOf(box), u"a\r\nb");
  // Shift+Enter must not reach the default button; the plain Enter further down does.
  for (int code : codes) EXPECT_NE(code, kSearchFindNext);
  // Enter alone presses the default button, Find Next.
  dlgtest::PressKey(box, VK_RETURN, hwnd);
  EXPECT_EQ(dlgtest::TextOf(box), u"a\r\nb");
  EXPECT_NE(std::find(codes.begin(), codes.end(), kSearchFindNext), codes.end());
  // Ctrl+Z takes the break out again.
  QWidget* keys = dlgtest::KeyTarget(box);
  // Ctrl is sent as a key of its own, down before Z and up after it, as a keyboard would do it.
  // The Z events carry it as a modifier as well.
  QKeyEvent controlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(keys, &controlDown);
  dlgtest::SendKey(keys, QEvent::KeyPress, 'Z', Qt::ControlModifier, QStringLiteral("\x1a"));
  dlgtest::Pump(hwnd);
  dlgtest::SendKey(keys, QEvent::KeyRelease, 'Z', Qt::ControlModifier);
  QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(keys, &controlUp);
  dlgtest::Pump(hwnd);
  EXPECT_EQ(dlgtest::TextOf(box), u"ab");
  // The whole text selected, the selected-text scope empties it.
  dialog->FocusFirstField();
  const HWND searchIn = GetDlgItem(hwnd, kSearchIn);
  SendMessageW(searchIn, CB_SETCURSEL, 0, 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kSearchIn, CBN_SELCHANGE), reinterpret_cast<LPARAM>(searchIn));
  EXPECT_EQ(dlgtest::TextOf(box), u"");
  DestroyWindow(hwnd);
}

TEST_F(SearchDialogAlone, SizingStopsAtTheMinimumSize) {
  SearchDialog* dialog = Make(u"<q><find><qtext qname=\"x\"></qtext></find></q>");
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->m_hWnd;
  const RECT r = WindowRect(hwnd);
  // The bottom-right corner dragged far up and left.
  pl::BeginMoveSize(hwnd, HTBOTTOMRIGHT, POINT{r.right - 1, r.bottom - 1});
  // Without a limit this would leave a window of about 20 by 20 pixels.
  pl::TrackMoveSize(POINT{r.left + 20, r.top + 20}, true);
  dlgtest::Pump(hwnd);
  const RECT now = WindowRect(hwnd);
  EXPECT_EQ(now.right - now.left, dialog->MinimumWidth());
  EXPECT_EQ(now.bottom - now.top, dialog->MinimumHeight());
  EXPECT_GE(dialog->MinimumWidth(), 530);
  DestroyWindow(hwnd);
}

TEST(SearchDialogLayout, PlaceByPercentTruncatesEachEdge) {
  gdi::EnsureGuiApplication();
  dlgtest::Owner owner;
  CWnd control;
  control.Attach(owner.Make(u"Static", u"", 0, 100, 50, 20));
  // The width 301 doesn't divide evenly: 33 percent is 99.33 and 66 percent is 198.66. Cutting off
  // the fraction gives 99 and 198, whereas rounding would put the right edge at 199.
  SearchDialog::PlaceByPercent(&control, 0, 301, 33, 66);
  RECT r{};
  GetWindowRect(control.m_hWnd, &r);
  MapWindowPoints(nullptr, owner.hwnd, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 99);
  EXPECT_EQ(r.right, 198);
  // The window was made by the owner. Still attached, it would be destroyed by the CWnd when that
  // goes out of scope.
  control.Detach();
}

TEST(SearchDialogLabels, ActionsOfTagsWithoutEndTag) {
  // Pairs of an action and the one that takes its place for a tag without contents. Both 9 and 10
  // end at 8, while 5 and 0 stay as they are.
  const int cases[][2] = {{1, 0}, {3, 2}, {9, 8}, {10, 8}, {5, 5}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(MapActionForEmptyElement(c[0]), c[1]) << c[0];
  // A carriage return with a line feed counts as one break, and a lone carriage return is a break
  // too, so three breaks go in and three come out.
  EXPECT_EQ(WithLf(u"a\r\nb\rc\nd"), CString(u"a\nb\nc\nd"));
  // The break that is already in the long form must not get a second carriage return.
  EXPECT_EQ(WithCrLf(u"a\nb\r\nc"), CString(u"a\r\nb\r\nc"));
}

}  // namespace
