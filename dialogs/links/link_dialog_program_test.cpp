// The link dialog in the running program: Insert > Hyperlink... opens it over
// the editing view. A caret inside a word links the word, the e-mail page
// writes a mail link, one Undo takes the link away; an existing link opens
// the page that can show its address.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_computer_view.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "dialogs/links/link_email_view.h"
#include "dialogs/links/link_my_pages_view.h"
#include "dialogs/links/link_web_view.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/editing/editing_natives.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/mode_button_bar.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace link_dialog_program_test {

// Opens a real page in the running program, drives the modal link dialog from an automation
// callback and then compares the page's source. The helpers send the messages a user's clicks and
// choices would cause, and they find controls by window handle.
class LinkDialogProgramTest : public RunningProgramTest {
 protected:
  // Always writes "links.html", so a loop over cases reuses one file. Null means the page did not
  // open, and callers assert on that before they use the view.
  CorvelView* Open(const std::string& body) {
    if (!OpenPage("links.html", "<html><head><title>t</title></head><body>" + body + "</body></html>")) return nullptr;
    return GetActiveCorvelView();
  }
  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // Skips to the ">" that closes the body tag, so attributes of the tag do not matter. For
    // "<body><p>a</p></body>" the result is "<p>a</p>". The page must have both body tags.
    const size_t start = source.find('>', source.find("<body")) + 1;
    return source.substr(start, source.find("</body>") - start);
  }
  // Goes depth first in page order: a child's own subtree is searched before its next sibling. In
  // "<p><a>hello</a> now</p>" it finds "hello", so caret offsets in the tests count from there.
  static ::Run* FirstText(::Run* under) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsText()) return child;
      if (::Run* found = FirstText(child)) return found;
    }
    return nullptr;
  }
  // The same walk as FirstText, but it stops at an IMG element.
  static ::Run* FirstImage(::Run* under) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsTagged() && child->tag == TAG_IMG) return child;
      if (::Run* found = FirstImage(child)) return found;
    }
    return nullptr;
  }
  // The offset counts characters of the first text run. In "say hello now", 4 lies just before the
  // "h" and 6 between "he" and "llo". A failed assertion leaves only this helper, not the calling
  // test.
  static void PlaceCaret(CorvelView* view, int offset) {
    ::Run* text = FirstText(view->GetCorvelDocument()->GetBodyRun());
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(view->PlaceCaret(RunPos{text, offset}));
  }
  // Insert > Hyperlink... with the steps run inside the open dialog; a
  // dialog the steps leave open is cancelled. A dialog it opens in turn (a
  // notice, the save box of a copy) is noted by its title and text and
  // answered OK.
  void RunDialog(CorvelView* view, std::function<void(InsertLinkDialog&)> steps) {
    // The menu command runs the dialog modally, so the callback fires while Menu has not yet
    // returned. That is why capturing the caller's local variables by reference works, and why
    // they can be checked as soon as RunDialog is back.
    bool opened = false;
    pl::SetDialogAutomation([&](HWND window) {
      // Every dialog that opens comes through this callback; the cast tells the link dialog from
      // the notices and boxes it raises.
      auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        answered_ += pl::ToUtf8(dlgtest::TextOf(window)) + ": " +
                     pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(window, kOptionalMessageId))) + "\n";
        // One shown again and again is given up.
        ::SendMessageW(window, WM_COMMAND, ++answeredDialogs_ > kMostAnsweredDialogs ? IDCANCEL : IDOK, 0);
        return;
      }
      opened = true;
      steps(*dialog);
      // Without this a step that returns early, for example through a failed assertion, would
      // leave the modal loop running and the test hanging.
      if (!pl::DialogEnded(window)) Press(*dialog, IDCANCEL);
    });
    Menu(view, u"TLMenu_Insert_Hyperlink");
    // The callback refers to locals of this call, so it has to be taken out before they go.
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
    EXPECT_TRUE(opened) << "the menu item opens the link dialog";
  }
  static void Menu(CorvelView* view, const char16_t* item) {
    CorvelDoc* page = view->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    // The item name is pasted between single quotes, so it must not hold one itself.
    const CString script = CString(u"tl.doMenuCommand('") + item + u"')";
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
  }
  // Builds what a button click sends: the id in the low word, 0 for the click in the high word,
  // and the button's handle. As the message is sent and not posted, the handler has finished when
  // this returns.
  static void Press(InsertLinkDialog& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
  }
  // The index counts the mode buttons from the left: 0 is My Pages, 1 the new page, 2 the web
  // address, 3 the e-mail address and 4 the computer.
  static void ChooseMode(InsertLinkDialog& dialog, int index) {
    ::SendMessageW(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kModeBarId), WM_COMMAND,
                   ModeButtonBar::kFirstModeId + index, 0);
  }
  // The window of the page that holds the control.
  static HWND PageWith(InsertLinkDialog& dialog, int control) {
    // The mode pages are child windows of one page view, so the search goes from sibling to
    // sibling until one has the control. It returns null when no page does, which is the case for
    // a page not created yet.
    HWND page = ::GetWindow(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kPageViewId), GW_CHILD);
    while (page && !::GetDlgItem(page, control)) page = ::GetWindow(page, GW_HWNDNEXT);
    return page;
  }
  static std::u16string TextOf(InsertLinkDialog& dialog, int id) {
    return dlgtest::TextOf(::GetDlgItem(dialog.m_hWnd, id));
  }
  // Tab as the modal loop hands it over, before any control sees it; the
  // window with the focus after it.
  static HWND PressTab(HWND from, bool shift) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The key message carries no Shift state, so the state is set in the thread's keyboard table,
    // where 0x80 marks a key as down. Setting it to 0 for plain Tab keeps an earlier state from
    // leaking in.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg{from, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    const BOOL taken = CWnd::WalkPreTranslateTree(::GetParent(from), &msg);
    // Shift is released again so that later keys are not read as shifted.
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    // Null means nobody took the key, which a test cannot mistake for a focus that stayed in
    // place.
    return taken ? ::GetFocus() : nullptr;
  }
  // The row of My Pages that is selected, -1 for none.
  static int SelectedPageRow(InsertLinkDialog& dialog) {
    const HWND list = ::GetDlgItem(PageWith(dialog, CZLinkMyPagesView::kList), CZLinkMyPagesView::kList);
    // A start of -1 makes the search begin before the first row, so row 0 is found too.
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  // The anchor box's rows, as the user sees them.
  static std::vector<std::u16string> AnchorRows(InsertLinkDialog& dialog) {
    const HWND box = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kAnchor);
    std::vector<std::u16string> rows;
    const int count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      // The reported length leaves out the terminator, but the copy writes one. For "menu" the
      // string has 4 characters and the fifth written lands on the string's own terminator.
      std::u16string text(static_cast<size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, row, 0)), u'\0');
      ::SendMessageW(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
      rows.push_back(text);
    }
    return rows;
  }
  // A row of the anchor box chosen from its list.
  static void ChooseAnchorRow(InsertLinkDialog& dialog, int row) {
    const HWND box = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kAnchor);
    ::SendMessageW(box, CB_SETCURSEL, row, 0);
    // Selecting a row by message sends the parent no notification, so the one a user's choice
    // causes is sent here by hand.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(InsertLinkDialog::kAnchor, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
  }
  static void TypePath(InsertLinkDialog& dialog, const std::string& path) {
    // The mode is chosen before the page is looked up, so that the page is the current one when
    // its box is filled. Setting the text moves no focus; the path still counts, because the page
    // reads the box itself when asked for its address.
    ChooseMode(dialog, 4);
    HWND page = PageWith(dialog, CZLinkMyComputerView::kPathBox);
    ASSERT_NE(page, nullptr);
    ::SetDlgItemTextW(page, CZLinkMyComputerView::kPathBox, CString(pl::FromNative(path)).GetString());
  }
  static void TypeMailAddress(InsertLinkDialog& dialog, const char16_t* address) {
    // Mode 3 is the e-mail page; the address is given without "mailto:", as a user would type it.
    ChooseMode(dialog, 3);
    HWND page = PageWith(dialog, CZLinkEmailAddressView::kAddressBox);
    ASSERT_NE(page, nullptr);
    ::SetDlgItemTextW(page, CZLinkEmailAddressView::kAddressBox, address);
  }

  // The dialogs RunDialog answered, one "title: text" a line.
  std::string answered_;
  // Runs on across RunDialog calls in one test; a test that opens the dialog repeatedly resets it.
  // With a limit of 3 the first three boxes get OK and the fourth gets Cancel, so a box that keeps
  // coming back cannot loop for ever.
  int answeredDialogs_ = 0;
  static constexpr int kMostAnsweredDialogs = 3;
};

TEST_F(LinkDialogProgramTest, ACaretInAWordLinksTheWordToTheTypedMailAddressAsOneUndoableEdit) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  // Offset 6 is inside "hello", which makes the dialog take the whole word as the link.
  PlaceCaret(view, 6);
  std::u16string shownText;
  // Starts as the opposite of the expected value, so the check fails if the steps never run.
  bool textEnabled = true;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    shownText = TextOf(dialog, InsertLinkDialog::kLinkText);
    textEnabled = ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kLinkText));
    TypeMailAddress(dialog, u"x@y");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(shownText, u"hello") << "the word around the caret is the link text";
  EXPECT_FALSE(textEnabled);
  EXPECT_EQ(Body(view), "<p>say <a href=\"mailto:x@y\">hello</a> now</p>") << messages_;
  // One Undo has to bring back the whole former source; an edit split into several steps would
  // leave part of the link behind.
  Menu(view, u"TLMenu_Edit_Undo");
  PumpUntilIdle();
  EXPECT_EQ(Body(view), "<p>say hello now</p>");
}

TEST_F(LinkDialogProgramTest, CancelPutsTheCaretBackWhereTheWordWasWidenedFrom) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  bool widened = false;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    // Read while the dialog is open, as the selection is widened only for that time.
    widened = !view->GetSelectionRange()->IsCollapsed();
    Press(dialog, IDCANCEL);
  });
  EXPECT_TRUE(widened) << "the editing view shows the word while the dialog is open";
  const RunRange* after = view->GetSelectionRange();
  EXPECT_TRUE(after->IsCollapsed());
  // The caret must return to 6, the place it was set to, and not to the word's start at 4 or its
  // end at 9.
  EXPECT_EQ(after->start.offset, 6);
  EXPECT_EQ(Body(view), "<p>say hello now</p>");
}

TEST_F(LinkDialogProgramTest, AtAWordsEdgeTheLinkTextIsTheUsersToType) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  // Offset 4 touches "hello" from the left without being inside it, so no word is taken and the
  // text box stays open for typing.
  PlaceCaret(view, 4);
  // A value the box would not show, so an unread box cannot pass for an empty one.
  std::u16string shownText = u"?";
  std::u16string proposed;
  bool textEnabled = false;
  bool stayedWithoutText = false;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    shownText = TextOf(dialog, InsertLinkDialog::kLinkText);
    textEnabled = ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kLinkText));
    TypeMailAddress(dialog, u"x@y");
    // Read before the text is cleared below: it shows that the mail page fills in a text when the
    // box is empty.
    proposed = TextOf(dialog, InsertLinkDialog::kLinkText);
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kLinkText, u"");
    Press(dialog, IDOK);
    // The first OK comes with an empty text box and must leave the dialog open, so that the same
    // dialog can take the second try.
    stayedWithoutText = !pl::DialogEnded(dialog.m_hWnd);
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kLinkText, u"write ");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(shownText, u"");
  EXPECT_TRUE(textEnabled);
  EXPECT_EQ(proposed, u"x@y") << "the page proposes the text while the user has typed none";
  EXPECT_TRUE(stayedWithoutText) << "no link without link text";
  EXPECT_NE(messages_.find("Please type the text of the link."), std::string::npos) << messages_;
  // The typed text goes in at offset 4 with its trailing space inside the link, and "hello" stays
  // outside it.
  EXPECT_EQ(Body(view), "<p>say <a href=\"mailto:x@y\">write </a>hello now</p>");
}

// What the dialog must show when it opens on a given link. The body is the page's whole content
// and must begin with the link, since the caret is put into the first text.
struct ExistingLinkCase {
  const char* name;
  const char* body;
  UINT mode;
  // The control of the mode's page and the address it shows.
  int pageControl;
  const char16_t* pageText;
  bool advancedShown;
  const char16_t* targetText;
  // True when the target is a chosen row of the list, false when it stands only as text in the
  // edit field.
  bool targetFromList;
  const char16_t* anchorText;
};

// In these cases only the query opens the advanced section; a frame name or a fragment alone
// leaves it folded. "side" is in no list row, so it shows as plain text with no selection. The
// fragment appears twice, in the address and in the anchor box.
const ExistingLinkCase kExistingLinkCases[] = {
    {"mail link", "<p><a href=\"mailto:x@y\">hello</a></p>", CZLinkEmailAddressView::kPageId,
     CZLinkEmailAddressView::kAddressBox, u"x@y", false, u"Default", true, u""},
    {"query and _top", "<p><a href=\"http://example.com/a.html?q=1\" target=\"_top\">hello</a></p>",
     CZLinkWebAddressView::kPageId, CZLinkWebAddressView::kAddressBox, u"http://example.com/a.html?q=1", true,
     u"Entire window", true, u""},
    {"no frame of the frameset", "<p><a href=\"http://example.com/\" target=\"side\">hello</a></p>",
     CZLinkWebAddressView::kPageId, CZLinkWebAddressView::kAddressBox, u"http://example.com/", false, u"side", false,
     u""},
    {"fragment", "<p><a href=\"http://example.com/b.html#part\">hello</a></p>", CZLinkWebAddressView::kPageId,
     CZLinkWebAddressView::kAddressBox, u"http://example.com/b.html#part", false, u"Default", true, u"part"},
};

TEST_F(LinkDialogProgramTest, AnExistingLinkOpensThePageThatShowsItsAddress) {
  for (const ExistingLinkCase& link : kExistingLinkCases) {
    SCOPED_TRACE(link.name);
    CorvelView* view = Open(link.body);
    ASSERT_NE(view, nullptr);
    // Offset 2 is inside "hello", the text of the link, so the dialog opens on the existing link.
    PlaceCaret(view, 2);
    RunDialog(view, [&](InsertLinkDialog& dialog) {
      EXPECT_EQ(dialog.CurrentMode(), link.mode);
      HWND page = PageWith(dialog, link.pageControl);
      // A failure here leaves only the steps; RunDialog then cancels the dialog that is still
      // open.
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(dlgtest::TextOf(::GetDlgItem(page, link.pageControl)), link.pageText);
      EXPECT_EQ(dialog.AdvancedShown(), link.advancedShown);
      EXPECT_EQ(TextOf(dialog, InsertLinkDialog::kTarget), link.targetText);
      const LRESULT selected =
          ::SendMessageW(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kTarget), CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 when the edit text matches no chosen row.
      EXPECT_EQ(selected >= 0, link.targetFromList);
      EXPECT_EQ(TextOf(dialog, InsertLinkDialog::kAnchor), link.anchorText);
      EXPECT_EQ(TextOf(dialog, InsertLinkDialog::kLinkText), u"hello");
      Press(dialog, IDCANCEL);
    });
    // A page marked as unmodified closes without the question whether to save it. Each case closes
    // its page because the next one opens the same file.
    view->GetCorvelDocument()->SetModifiedFlag(FALSE);
    GetActiveCorvelFrame()->SendMessage(WM_CLOSE);
    PumpUntilIdle();
  }
}

TEST_F(LinkDialogProgramTest, OKOnAnExistingLinkRewritesItsAddressAndTarget) {
  CorvelView* view = Open("<p><a href=\"http://example.com/\">hello</a> now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 2);
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    HWND page = PageWith(dialog, CZLinkWebAddressView::kAddressBox);
    ASSERT_NE(page, nullptr);
    ::SetDlgItemTextW(page, CZLinkWebAddressView::kAddressBox, u"http://example.org/c.html");
    // The target typed over the chosen item, as the user types it.
    HWND target = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kTarget);
    ::SetFocus(target);
    ::SendMessageW(target, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    // The selection from 0 to -1 covers the whole edit text, so the typed letters replace
    // "Default" instead of being added to it.
    dlgtest::Type(target, u"side");
    Press(dialog, IDOK);
    EXPECT_TRUE(pl::DialogEnded(dialog.m_hWnd));
  });
  // Only the link changes: its text and the " now" behind it stay as they were.
  EXPECT_EQ(Body(view), "<p><a href=\"http://example.org/c.html\" target=\"side\">hello</a> now</p>") << messages_;
}

TEST_F(LinkDialogProgramTest, HidingAndShowingTheAdvancedSectionTwiceKeepsTheFirstSize) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    RECT first{};
    ::GetWindowRect(dialog.m_hWnd, &first);
    const bool shownFirst = dialog.AdvancedShown();
    RECT other{};
    // Four presses are two full rounds. Presses 0 and 2 turn the section to the other state, 1 and
    // 3 turn it back, so the last size must equal the first. An error that adds up with every
    // round would show here.
    for (int press = 0; press < 4; ++press) {
      Press(dialog, InsertLinkDialog::kAdvanced);
      EXPECT_EQ(dialog.AdvancedShown(), press % 2 == 0 ? !shownFirst : shownFirst);
      // Taken after the first press only, when the section is in the other state.
      if (press == 0) ::GetWindowRect(dialog.m_hWnd, &other);
    }
    RECT last{};
    ::GetWindowRect(dialog.m_hWnd, &last);
    EXPECT_NE(other.bottom - other.top, first.bottom - first.top) << "the section changes the height";
    EXPECT_EQ(last.bottom - last.top, first.bottom - first.top);
    EXPECT_EQ(last.right - last.left, first.right - first.left);
    EXPECT_EQ(dialog.AdvancedShown(), shownFirst);
    Press(dialog, IDCANCEL);
  });
}

TEST_F(LinkDialogProgramTest, ASelectedImageNeedsNoLinkTextAndIsWrappedInTheLink) {
  CorvelView* view = Open("<p>say <img src=\"x.gif\" width=\"10\" height=\"10\"> now</p>");
  ASSERT_NE(view, nullptr);
  ::Run* image = FirstImage(view->GetCorvelDocument()->GetBodyRun());
  ASSERT_NE(image, nullptr);
  // From before the image to after it the range holds the image and no text, which selects it as
  // an object.
  ASSERT_EQ(view->SelectRange(false, 0, RunRange({image, kOffsetBefore}, {image, kOffsetAfter}, 1), false, false),
            CorvelView::kSelected);
  std::u16string label;
  bool textShown = true;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    label = TextOf(dialog, InsertLinkDialog::kLinkTextLabel);
    textShown = ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kLinkText));
    TypeMailAddress(dialog, u"x@y");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(label, u"Selected object:");
  EXPECT_FALSE(textShown);
  // Besides the A element around it, the image gets border="0"; its other attributes stay in
  // place.
  EXPECT_EQ(Body(view),
            "<p>say <a href=\"mailto:x@y\"><img src=\"x.gif\" width=\"10\" height=\"10\" border=\"0\"></a> now</p>")
      << messages_;
}

TEST_F(LinkDialogProgramTest, TabLeadsFromTheLinkTextIntoThePageAndShiftTabToTheModeButtons) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  // At offset 4 the link text box is enabled, so it can take the focus the test starts from.
  PlaceCaret(view, 4);
  bool intoPage = false, toModeButton = false;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    HWND text = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kLinkText);
    HWND list = ::GetDlgItem(PageWith(dialog, CZLinkMyPagesView::kList), CZLinkMyPagesView::kList);
    // The mode buttons are children of the bar, and the last child is the last button.
    HWND lastButton =
        ::GetWindow(::GetWindow(::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kModeBarId), GW_CHILD), GW_HWNDLAST);
    ::SetFocus(text);
    const HWND afterTab = PressTab(text, false);
    // The focus may land on the list itself or on a window inside it; both count as being in the
    // page. The check on the list keeps a null handle from passing.
    intoPage = list && (afterTab == list || ::IsChild(list, afterTab));
    ::SetFocus(text);
    toModeButton = lastButton && PressTab(text, true) == lastButton;
  });
  EXPECT_TRUE(intoPage) << "Tab enters the page's first control";
  EXPECT_TRUE(toModeButton) << "Shift+Tab goes to the last mode button";
}

// Each mode button holds its picture and, below it, its caption whole.
class LinkDialogFitTest : public LinkDialogProgramTest {};

TEST_F(LinkDialogFitTest, TheModeButtonsShowTheirCaptionsWholeUnderTheirPictures) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 4);
  std::vector<std::string> clipped;
  int buttons = 0;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    const HWND bar = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kModeBarId);
    for (HWND child = ::GetWindow(bar, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      auto* button = dynamic_cast<CButtonBitmapMasked*>(CWnd::FromHandlePermanent(child));
      // Children of the bar that are no picture buttons have no caption to measure.
      if (!button) continue;
      ++buttons;
      RECT client{};
      ::GetClientRect(child, &client);
      const HDC dc = ::GetDC(child);
      // The text is measured with the button's own font; the device context would otherwise use
      // its default font and give another height.
      const HGDIOBJ former = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0)));
      // The width is fixed to the button's and the height starts at 0. DT_CALCRECT draws nothing
      // and only moves the bottom edge down to the height the wrapped text needs.
      RECT text{0, 0, client.right, 0};
      ::DrawTextW(dc, button->caption.GetString(), button->caption.GetLength(), &text,
                  DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
      ::SelectObject(dc, former);
      ::ReleaseDC(child, dc);
      // Adds up the column from top to bottom. With margins of 3, a picture of 32, a gap of 2 and
      // two text lines of 13 the need is 3 + 32 + 2 + 26 + 3 = 66, so a button 60 high would be
      // listed as clipped.
      const int needed = button->marginTop + button->normalImage.height + button->gapY + (text.bottom - text.top) +
                         button->marginBottom;
      if (needed > client.bottom)
        clipped.push_back(pl::ToUtf8(button->caption.View()) + ": " + std::to_string(needed) + " > " +
                          std::to_string(client.bottom));
    }
  });
  // Without the count, a loop that found no button would leave the list empty and pass.
  EXPECT_EQ(buttons, 5);
  EXPECT_TRUE(clipped.empty()) << testing::PrintToString(clipped);
}

// The new-page core's double: every entry can make a page, and each page
// made is counted.
class CountingNewPageCore : public LinkNewPageCore {
 public:
  // Static because the dialog makes its own instance through the slot and the test has no pointer
  // to it. The count outlives a test, so it is set to 0 before use.
  static inline int made = 0;
  static inline const char16_t* address = u"";

  void AttachControls(CWnd*, unsigned, CWnd*, ThumbnailBrowserView*, CStaticHyperlink*, CWnd*, CWnd*,
                      const CString&) override {}
  bool OnItemSelected() override { return true; }
  void OnToggleItem() override {}
  void FollowLink(const CString&) override {}
  // Counts every call and always succeeds, so the number of pages made equals the number of times
  // the dialog asked for one.
  bool CreatePage(const CString&, bool& settingsChanged) override {
    settingsChanged = false;
    ++made;
    created_ = address;
    return true;
  }
  // Empty until CreatePage has run, as the interface demands.
  CString CreatedAddress() const override { return created_; }
  CWnd* Tree() override { return nullptr; }

 private:
  CString created_;
};

TEST_F(LinkDialogProgramTest, ASecondOKAfterALaterCheckFailedLinksTheSamePageInsteadOfMakingAnother) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  // The slot is shared by the whole program, so the former maker is kept and put back after the
  // dialog has closed.
  const auto programCore = GetLinkDialogNeighbours().makeNewPageCore;
  GetLinkDialogNeighbours().makeNewPageCore = [] { return std::unique_ptr<LinkNewPageCore>(new CountingNewPageCore); };
  CountingNewPageCore::made = 0;
  // A name the naming rules refuse outside a site keeps the dialog open
  // after the page was made.
  CountingNewPageCore::address = u"http://site.test/caf\u00e9.html";
  bool stayed = false;
  UINT mode = 0;
  // Opens the dialog through the clipboard slot with mode 1 instead of the menu, so it sets its
  // own callback and does not use RunDialog.
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    mode = dialog->CurrentMode();
    Press(*dialog, IDOK);
    Press(*dialog, IDOK);
    // The first OK makes the page and then fails on its name; the second fails on the same name
    // again. The dialog must still be open after both.
    stayed = !pl::DialogEnded(window);
    if (stayed) Press(*dialog, IDCANCEL);
  });
  ASSERT_TRUE(GetClipboardNeighbours().insertLinkDialog);
  GetClipboardNeighbours().insertLinkDialog(1);
  pl::SetDialogAutomation(nullptr);
  GetLinkDialogNeighbours().makeNewPageCore = programCore;
  PumpUntilIdle();
  EXPECT_EQ(mode, 14021u) << "mode index 1 is the new-page mode";
  EXPECT_TRUE(stayed);
  // Two presses, one page: the second OK has to use the page already made.
  EXPECT_EQ(CountingNewPageCore::made, 1);
  EXPECT_EQ(Body(view), "<p>say hello now</p>");
}

TEST_F(LinkDialogProgramTest, OfflineThePreviewSaysWhyAndTheWebPageCannotBrowse) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  // Set before the dialog opens, so its pages are created in the offline state.
  SetWorkingOnline(false);
  std::u16string previewText;
  // Both start as true, so the checks for disabled buttons fail if the page is never reached.
  bool browseOn = true, chooseOn = true;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    ChooseMode(dialog, 2);
    HWND page = PageWith(dialog, CZLinkWebAddressView::kAddressBox);
    ASSERT_NE(page, nullptr);
    ::SetDlgItemTextW(page, CZLinkWebAddressView::kAddressBox, u"http://example.com/");
    // The refresh button asks for the preview at once, so the reason for its absence can be read
    // right after.
    Press(dialog, InsertLinkDialog::kRefresh);
    previewText = TextOf(dialog, InsertLinkDialog::kNoPreview);
    browseOn = ::IsWindowEnabled(::GetDlgItem(page, CZLinkWebAddressView::kBrowse));
    chooseOn = ::IsWindowEnabled(::GetDlgItem(page, CZLinkWebAddressView::kChoose));
  });
  // The online state belongs to the whole program and must be back before another test runs.
  SetWorkingOnline(true);
  EXPECT_EQ(previewText, u"No preview while working offline.");
  EXPECT_FALSE(browseOn);
  EXPECT_FALSE(chooseOn);
}

// The link is the address exactly as written in the page, and it must come out of the dialog the
// same.
struct KeptLinkCase {
  const char* name;
  const char* link;
  UINT mode;
  const char16_t* anchorText;
};

// Links of a page outside every site; "other.html" lies beside it.
const KeptLinkCase kKeptLinkCases[] = {
    {"the page itself, listed in My Pages", "links.html#part", CZLinkMyPagesView::kPageId, u"part"},
    {"a file beside the page", "other.html#sec", CZLinkMyComputerView::kPageId, u"sec"},
    {"a web page", "http://example.com/b.html#part", CZLinkWebAddressView::kPageId, u"part"},
};

TEST_F(LinkDialogProgramTest, OKOnAnExistingLinkWithAFragmentWritesItBackAsThePageHadIt) {
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before a dialog reads it.
  std::ofstream(PagePath("other.html")) << "<html><body><a name=\"sec\">s</a></body></html>";
  for (const KeptLinkCase& link : kKeptLinkCases) {
    SCOPED_TRACE(link.name);
    // Kept in a variable because it is both the page that is opened and the result that is
    // expected.
    const std::string body = std::string("<p><a href=\"") + link.link + "\">hello</a> now</p>";
    CorvelView* view = Open(body);
    ASSERT_NE(view, nullptr);
    PlaceCaret(view, 2);
    std::u16string path;
    RunDialog(view, [&](InsertLinkDialog& dialog) {
      EXPECT_EQ(dialog.CurrentMode(), link.mode);
      EXPECT_EQ(TextOf(dialog, InsertLinkDialog::kAnchor), link.anchorText);
      if (link.mode == CZLinkMyPagesView::kPageId) {
        EXPECT_EQ(SelectedPageRow(dialog), 0) << "the current page's row";
      }
      // The path is read whenever the computer page is there, but compared only in the case that
      // opens on it.
      if (HWND page = PageWith(dialog, CZLinkMyComputerView::kPathBox))
        path = dlgtest::TextOf(::GetDlgItem(page, CZLinkMyComputerView::kPathBox));
      Press(dialog, IDOK);
      EXPECT_TRUE(pl::DialogEnded(dialog.m_hWnd)) << messages_;
    });
    // The dialog works with absolute addresses, so "other.html#sec" is unchanged only if it is
    // made absolute on the way in and relative again on the way out.
    EXPECT_EQ(Body(view), body) << messages_;
    if (link.mode == CZLinkMyComputerView::kPageId) {
      // The fragment is not part of the file name, so the path box shows the bare file.
      EXPECT_EQ(path, pl::FromNative(PagePath("other.html")));
    }
    view->GetCorvelDocument()->SetModifiedFlag(FALSE);
    GetActiveCorvelFrame()->SendMessage(WM_CLOSE);
    PumpUntilIdle();
  }
}

TEST_F(LinkDialogProgramTest, AHashNameIsThePageItselfAndItsAnchorChosenWritesAHashName) {
  CorvelView* view = Open("<p>say hello now</p><p><a name=\"top\">end</a></p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  // Starts at -1, the value for no selected row, so an untouched list cannot pass as row 0.
  int rowForHash = -1;
  std::u16string anchorForHash;
  std::vector<std::u16string> anchors;
  std::u16string addressAfterChoice;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kAddress, u"#top");
    // Setting the address field notifies the dialog before the call returns, so the row can be
    // read at once.
    rowForHash = SelectedPageRow(dialog);
    anchorForHash = TextOf(dialog, InsertLinkDialog::kAnchor);
    // The page by its name, and its anchor from the list.
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kAddress, u"");
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kAddress, u"links.html");
    Press(dialog, InsertLinkDialog::kRefresh);
    // Read after the refresh button, which makes the dialog list the anchors of the page now named
    // in the address field.
    anchors = AnchorRows(dialog);
    ChooseAnchorRow(dialog, 0);
    addressAfterChoice = TextOf(dialog, InsertLinkDialog::kAddress);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(rowForHash, 0) << "\"#top\" names the current page";
  EXPECT_EQ(anchorForHash, u"top");
  EXPECT_EQ(anchors, (std::vector<std::u16string>{u"top"}));
  // The typed "links.html" becomes "#top" once its anchor is chosen, because an address within the
  // page itself is written as the bare fragment.
  EXPECT_EQ(addressAfterChoice, u"#top");
  EXPECT_EQ(Body(view), "<p>say <a href=\"#top\">hello</a> now</p><p><a name=\"top\">end</a></p>") << messages_;
}

TEST_F(LinkDialogProgramTest, ThePlaceholderOfAPageWithoutAnchorsChangesNothing) {
  // The page has no A element at all, so its anchor box gets just the placeholder line.
  std::ofstream(PagePath("plain.html")) << "<html><body><p>no names here</p></body></html>";
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  std::vector<std::u16string> anchors;
  std::u16string before, after;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kAddress, u"plain.html");
    Press(dialog, InsertLinkDialog::kRefresh);
    anchors = AnchorRows(dialog);
    before = TextOf(dialog, InsertLinkDialog::kAddress);
    // Row 0 is the placeholder here. Its item value differs from that of an anchor row, and
    // choosing it must not put "(no anchors)" into the address as a fragment.
    ChooseAnchorRow(dialog, 0);
    after = TextOf(dialog, InsertLinkDialog::kAddress);
  });
  EXPECT_EQ(anchors, (std::vector<std::u16string>{u"(no anchors)"}));
  EXPECT_EQ(before, u"plain.html");
  EXPECT_EQ(after, before);
}

// A file's worth of bytes that the preview shows quickly as short words.
std::string FillerBytes(size_t bytes) {
  std::string filler(bytes, 'x');
  for (size_t at = 7; at < bytes; at += 8) filler[at] = ' ';
  return filler;
}

// A role whose pictures may be at most 500 KB.
bool FiveHundredKilobytePictures(RoleImageSettings& settings) {
  settings = RoleImageSettings();
  settings.imageSizeLimited = true;
  settings.maxImageSizeK = 500;
  return true;
}

// 600000 bytes are over 500 KB and 400000 under it, whether a KB is counted as 1000 or 1024 bytes,
// so the cases do not depend on the unit.
struct PictureSizeCase {
  const char* name;
  size_t bytes;
  bool linked;
};

TEST_F(LinkDialogProgramTest, ALocalPictureOverTheRolesLimitIsRefusedAndNotLinked) {
  // The rule source is shared by the whole program; it is put back once both sizes have been
  // tried.
  const auto programRules = GetFoundationNeighbourServices().getCurrentGroupSettings;
  GetFoundationNeighbourServices().getCurrentGroupSettings = &FiveHundredKilobytePictures;
  for (const PictureSizeCase& picture :
       {PictureSizeCase{"600 KB", 600000, false}, PictureSizeCase{"400 KB", 400000, true}}) {
    SCOPED_TRACE(picture.name);
    std::ofstream(PagePath("photo.gif"), std::ios::binary) << FillerBytes(picture.bytes);
    CorvelView* view = Open("<p>say hello now</p>");
    ASSERT_NE(view, nullptr);
    PlaceCaret(view, 6);
    // The messages add up over a test, and a refusal from the first size would otherwise count for
    // the second.
    messages_.clear();
    bool stayed = false;
    RunDialog(view, [&](InsertLinkDialog& dialog) {
      ChooseMode(dialog, 4);
      HWND page = PageWith(dialog, CZLinkMyComputerView::kPathBox);
      ASSERT_NE(page, nullptr);
      ::SetDlgItemTextW(page, CZLinkMyComputerView::kPathBox,
                        CString(pl::FromNative(PagePath("photo.gif"))).GetString());
      Press(dialog, IDOK);
      stayed = !pl::DialogEnded(dialog.m_hWnd);
    });
    // A refusal shows in three places that must agree: the dialog stays open, the message appears,
    // and the page gets no link.
    EXPECT_EQ(stayed, !picture.linked);
    EXPECT_EQ(messages_.find("larger than your role allows") != std::string::npos, !picture.linked) << messages_;
    EXPECT_EQ(Body(view).find("photo.gif\">hello</a>") != std::string::npos, picture.linked) << Body(view);
    view->GetCorvelDocument()->SetModifiedFlag(FALSE);
    GetActiveCorvelFrame()->SendMessage(WM_CLOSE);
    PumpUntilIdle();
  }
  GetFoundationNeighbourServices().getCurrentGroupSettings = programRules;
}

TEST_F(LinkDialogProgramTest, ModeOneOnADirectEditSiteOpensTheNewPageModeWithItsButtonDisabled) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  const auto programDirectEdit = GetEditingNeighbours().siteDirectEdit;
  // Treats every address as part of a direct-edit site, so no such site has to be set up.
  GetEditingNeighbours().siteDirectEdit = [](const CString&) { return true; };
  UINT mode = 0;
  // Each value starts as the opposite of what is expected.
  bool myPagesButton = true, newPageButton = true, webButton = false;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    mode = dialog->CurrentMode();
    const HWND bar = ::GetDlgItem(window, InsertLinkDialog::kModeBarId);
    // Buttons 0 and 1 are My Pages and the new page, 2 is the web address. The window ids follow
    // each other from the first mode id.
    myPagesButton = ::IsWindowEnabled(::GetDlgItem(bar, ModeButtonBar::kFirstModeId));
    newPageButton = ::IsWindowEnabled(::GetDlgItem(bar, ModeButtonBar::kFirstModeId + 1));
    webButton = ::IsWindowEnabled(::GetDlgItem(bar, ModeButtonBar::kFirstModeId + 2));
    Press(*dialog, IDCANCEL);
  });
  GetClipboardNeighbours().insertLinkDialog(1);
  pl::SetDialogAutomation(nullptr);
  GetEditingNeighbours().siteDirectEdit = programDirectEdit;
  PumpUntilIdle();
  // The mode that was asked for opens although its own button is disabled: the button state limits
  // the user's switching, not the starting mode.
  EXPECT_EQ(mode, 14021u);
  EXPECT_FALSE(myPagesButton);
  EXPECT_FALSE(newPageButton);
  EXPECT_TRUE(webButton);
}

TEST_F(LinkDialogProgramTest, TheTargetBoxOffersTheNamedFramesOfTheFramesetThePageIsShownIn) {
  // A site with a web address, whose pages keep design notes.
  const std::filesystem::path local = scratch_ / "framed-site";
  std::filesystem::create_directories(local);
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"Framed";
  site->m_RootURL = u"http://framed.test/";
  // The trailing backslash is added by hand, since the path made from the file system has none.
  site->m_LocalDirectory = WindowsFormOfPath(CString(pl::FromNative(local.string()))) + u"\\";
  site->m_UseMetafile = false;
  CSites::Get().AddSite(std::move(site));
  // The third frame has no name, so no link can target it and it must be missing from the box.
  std::ofstream(local / "frames.html")
      << "<html><frameset cols=\"20%,*,*\"><frame name=\"menu\" src=\"a.html\"><frame name=\"main\" "
         "src=\"framed.html\"><frame src=\"b.html\"></frameset></html>";
  std::ofstream(local / "framed.html")
      << "<html><head><title>t</title></head><body><p><a href=\"http://example.com/\" target=\"MAIN\">hello</a> "
         "now</p></body></html>";
  // The note on the framed page names its frameset; the page's own source holds nothing that leads
  // there.
  ASSERT_TRUE(SetFileDesignNote(u"http://framed.test/framed.html", note_keys::kParentFramesetURL,
                                u"http://framed.test/frames.html"));
  // The page is opened from its local path, and only further down gets the site address under
  // which its note was stored.
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(
      WindowsFormOfPath(CString(pl::FromNative((local / "framed.html").string()))), u"HTML", true, false));
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // The page as its site names it.
  FileStateManager* states = FileStateManager::GetActive();
  ASSERT_NE(states, nullptr);
  // Without the site address the page would be known by its local file only.
  states->SetURL(u"http://framed.test/framed.html");
  PlaceCaret(view, 2);
  std::vector<std::u16string> rows;
  int chosen = -1;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    const HWND box = ::GetDlgItem(dialog.m_hWnd, InsertLinkDialog::kTarget);
    for (int row = 0; row < static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0)); ++row) {
      std::u16string text(static_cast<size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, row, 0)), u'\0');
      ::SendMessageW(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
      rows.push_back(text);
    }
    // Read before the next line changes the selection: this is the row chosen for the link's own
    // target.
    chosen = static_cast<int>(::SendMessageW(box, CB_GETCURSEL, 0, 0));
    ::SendMessageW(box, CB_SETCURSEL, 3, 0);
    Press(dialog, IDOK);
  });
  // The three fixed items come first and the frame names follow in frameset order, which makes
  // "menu" row 3 and "main" row 4. Row 3 is the one chosen above, hence target="menu" in the
  // result.
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Default", u"Entire window", u"New window", u"menu", u"main"}));
  EXPECT_EQ(chosen, 4) << "the link's target, whatever its letter case";
  EXPECT_EQ(Body(view), "<p><a href=\"http://example.com/\" target=\"menu\">hello</a> now</p>") << messages_;
}

// The preview's browser as the dialog hears it: it loads nothing and hands
// back the markup it is given.
class MarkupBrowser : public FrameBrowser {
 public:
  // Never busy, so the dialog has no reason to wait; the test itself says when a load is complete.
  bool IsBusy() const override { return false; }
  void Stop() override {}
  void Navigate(const CString& address) override { navigated.push_back(address.GetString()); }
  // Reports success without making a window, as nothing is drawn in these tests.
  bool CreateViewWindow(CWnd*, UINT, const RECT&, CDocument*) override { return true; }
  CString PageSource() const override { return markup; }
  // Every address the dialog asked for, in order, including those from before the test's own
  // steps.
  std::vector<std::u16string> navigated;
  // The test sets this between two load notices to play an empty page and then a full one.
  CString markup;
};

TEST_F(LinkDialogProgramTest, AWebPagesAnchorsAreListedOnceItsPreviewHasLoaded) {
  CorvelView* view = Open("<p>say hello now</p>");
  ASSERT_NE(view, nullptr);
  PlaceCaret(view, 6);
  // The hook serves every preview in the program, so it is put back after the dialog has closed.
  const auto programBrowser = GetFrameBrowserHooks().makeBrowser;
  GetFrameBrowserHooks().makeBrowser = [](CWnd*) -> std::unique_ptr<FrameBrowser> {
    return std::make_unique<MarkupBrowser>();
  };
  std::vector<std::u16string> whileLoading, loaded, afterEmptyLoad;
  std::vector<std::u16string> navigated;
  RunDialog(view, [&](InsertLinkDialog& dialog) {
    auto* preview = dynamic_cast<ThumbnailBrowserView*>(
        CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, kThumbnailBrowserId)));
    ASSERT_NE(preview, nullptr);
    // Proves that the preview uses the double; the steps below need its markup and its
    // notifications.
    auto* browser = dynamic_cast<MarkupBrowser*>(preview->Browser());
    ASSERT_NE(browser, nullptr);
    // The blank page the preview starts with has loaded.
    browser->Notifications().Broadcast(browser, kBrowserDocumentComplete);
    ChooseMode(dialog, 2);
    ::SetDlgItemTextW(dialog.m_hWnd, InsertLinkDialog::kAddress, u"http://example.test/guide.html");
    Press(dialog, InsertLinkDialog::kRefresh);
    // The load is not yet reported as complete, so the box must hold the waiting line and no
    // anchors.
    whileLoading = AnchorRows(dialog);
    navigated = browser->navigated;
    browser->Notifications().Broadcast(browser, kBrowserDocumentComplete);
    // The markup is still empty at this first notice, which must leave the waiting line in place.
    afterEmptyLoad = AnchorRows(dialog);
    browser->markup = u"<html><body><a name=\"intro\">i</a><p><a name=\"more%20info\">m</a></p></body></html>";
    browser->Notifications().Broadcast(browser, kBrowserDocumentComplete);
    loaded = AnchorRows(dialog);
    // Row 1 is "more info", listed in decoded form; the link must get it escaped again as
    // "more%20info".
    ChooseAnchorRow(dialog, 1);
    Press(dialog, IDOK);
  });
  GetFrameBrowserHooks().makeBrowser = programBrowser;
  // Searched for among all addresses, because the preview may have been sent elsewhere before or
  // after.
  EXPECT_NE(std::find(navigated.begin(), navigated.end(), u"http://example.test/guide.html"), navigated.end())
      << navigated.size() << " " << (navigated.empty() ? std::string() : pl::ToUtf8(navigated.back()));
  const std::vector<std::u16string> scanning{u"(anchors appear once the preview has loaded)"};
  EXPECT_EQ(whileLoading, scanning);
  EXPECT_EQ(afterEmptyLoad, scanning) << "a page without markup changes nothing";
  EXPECT_EQ(loaded, (std::vector<std::u16string>{u"intro", u"more info"}));
  EXPECT_EQ(Body(view), "<p>say <a href=\"http://example.test/guide.html#more%20info\">hello</a> now</p>") << messages_;
}

// A file on the user's computer: a direct-edit site links it beside the
// page, relatively, and asks before copying one from elsewhere; any other
// page links it where it lies, after weighing what it depends on, and says
// that it goes out with the page.
struct LocalFileCase {
  const char* name;
  bool directEdit;
  const char* file;
  // The button the test presses in the question box, handed over through answer_.
  int answer;
  const char* question;  // "" for none
  bool linked;
  // A piece of the expected source. Where it begins with href=" the link must be relative to the
  // page; without it, any address ending that way will do. It is empty where no link is made.
  const char* written;
  // Whether the notice that the file goes out with the page must appear.
  bool told;
};
// The same file "far/far.txt" gives three results: linked in place after No, linked as its copy
// after Yes, and linked in place without a question where there is no direct edit. Only the pages
// without direct edit show the notice, and only when the link is made.
const LocalFileCase kLocalFileCases[] = {
    {"direct edit, beside the page", true, "near.txt", IDOK, "", true, "href=\"near.txt\">hello</a>", false},
    {"direct edit, elsewhere, not copied", true, "far/far.txt", IDNO, "Copy it into", true, "far/far.txt\">hello</a>",
     false},
    {"direct edit, elsewhere, copied beside the page", true, "far/far.txt", IDYES, "Copy it into", true,
     "href=\"far.txt\">hello</a>", false},
    {"no direct edit, elsewhere", false, "far/far.txt", IDOK, "", true, "far/far.txt\">hello</a>", true},
    {"no direct edit, heavy dependents, kept", false, "far/heavy.html", IDNO, "larger than 500 KB", false, "", false},
    {"no direct edit, heavy dependents, linked", false, "far/heavy.html", IDYES, "larger than 500 KB", true,
     "far/heavy.html\">hello</a>", true},
};

TEST_F(LinkDialogProgramTest, AFileOnTheComputerIsLinkedBesideADirectEditPageOrWhereItLies) {
  std::filesystem::create_directories(PagePath("far"));
  // Two pictures of 300 KB each beside the page that shows them.
  for (const char* picture : {"far/one.gif", "far/two.gif"})
    std::ofstream(PagePath(picture), std::ios::binary) << FillerBytes(300000);
  // The page itself is tiny and each picture is under 500 KB, but the two together are 600000
  // bytes. The question can therefore only come from adding up what the page depends on.
  std::ofstream(PagePath("far/heavy.html")) << "<html><body><img src=\"one.gif\"><img src=\"two.gif\"></body></html>";
  std::ofstream(PagePath("far/far.txt")) << "text";
  std::ofstream(PagePath("near.txt")) << "text";
  const auto programDirectEdit = GetEditingNeighbours().siteDirectEdit;
  for (const LocalFileCase& c : kLocalFileCases) {
    SCOPED_TRACE(c.name);
    // The plus turns each lambda into a plain function pointer; two lambdas have different types,
    // which the conditional operator could not join.
    GetEditingNeighbours().siteDirectEdit =
        c.directEdit ? +[](const CString&) { return true; } : +[](const CString&) { return false; };
    CorvelView* view = Open("<p>say hello now</p>");
    ASSERT_NE(view, nullptr);
    PlaceCaret(view, 6);
    // Messages, answered boxes and their count all carry over between cases, so they are emptied
    // each time.
    messages_.clear();
    answered_.clear();
    answeredDialogs_ = 0;
    answer_ = c.answer;
    bool ended = false;
    RunDialog(view, [&](InsertLinkDialog& dialog) {
      TypePath(dialog, PagePath(c.file));
      Press(dialog, IDOK);
      // Read before RunDialog cancels a dialog that was left open, which would make every case
      // look ended.
      ended = pl::DialogEnded(dialog.m_hWnd);
    });
    // OK is the answer again, so a box raised while the page is closed does not get this case's
    // Yes or No.
    answer_ = IDOK;
    EXPECT_EQ(ended, c.linked) << messages_;
    if (*c.question) {
      EXPECT_NE(messages_.find(c.question), std::string::npos) << messages_;
    } else {
      // A case without a question must show no message of any kind, not merely a different one.
      EXPECT_EQ(messages_, "");
    }
    if (c.linked) {
      EXPECT_NE(Body(view).find(c.written), std::string::npos) << Body(view);
    } else {
      // A refused link must leave the page exactly as it was opened.
      EXPECT_EQ(Body(view), "<p>say hello now</p>");
    }
    EXPECT_EQ(answered_.find("Links to Files on Your Computer: The file will be published with the page.") !=
                  std::string::npos,
              c.told)
        << answered_;
    view->GetCorvelDocument()->SetModifiedFlag(FALSE);
    GetActiveCorvelFrame()->SendMessage(WM_CLOSE);
    PumpUntilIdle();
  }
  // The Yes case has put the copy next to "links.html"; the original is in the folder "far", so
  // this file can only be the copy.
  EXPECT_TRUE(std::filesystem::exists(PagePath("far.txt"))) << "the copy beside the page";
  GetEditingNeighbours().siteDirectEdit = programDirectEdit;
}

}  // namespace link_dialog_program_test
