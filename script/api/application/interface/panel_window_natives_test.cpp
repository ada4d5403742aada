// The application's panel, window, menu, help and progress natives on real
// windows of the offscreen platform, the subsystems not built yet stood in
// for by recording slots.
#include <cstdlib>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_status.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/view.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/interface/menu_natives.h"
#include "script/api/application/interface/panel_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// SetUp aims this at the fixture's calls_. The slots below are lambdas without captures, so they
// have no other way to reach the running test.
std::vector<std::string>* g_panelCalls = nullptr;

// There is no null check: a call is recorded only between SetUp and TearDown, and anything that
// notes outside that span would dereference null.
void Note(const std::string& call) { g_panelCalls->push_back(call); }

// A site status dialog that records what the script does with it.
class RecordingStatusDialog final : public SiteStatusReporter {
 public:
  // Recorded so that a test can tell that the dialog was really freed, and that this came after
  // "end now".
  ~RecordingStatusDialog() override { Note("deleted"); }
  // A null caption leaves just the number, while a delay of 4 with the caption Checking is noted
  // as "begin 4 Checking".
  void BeginOperation(UINT delay, CWnd*, const char16_t* caption) override {
    Note("begin " + std::to_string(delay) + (caption ? " " + Utf8(CString(caption)) : std::string()));
  }
  // The two texts differ so that a test can tell an immediate close from an ordinary end.
  void EndOperation(bool closeNow) override { Note(closeNow ? "end now" : "end"); }
  bool IsCancelled() override { return cancelled; }
  // The script's message text arrives here: both the opening message and setMessage go through
  // SetFileName.
  void SetFileName(const CString& text) override { Note("message " + Utf8(text)); }
  // An indeterminate bar shows up as "progress -1/-1".
  void SetProgress(int64_t done, int64_t total) override {
    Note("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return caption; }
  void SetCaption(const CString& text) override {
    caption = text;
    Note("caption " + Utf8(text));
  }
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  // Static because the dialog is made inside the native and the test never gets a pointer to it.
  // The value outlives a test, so SetUp resets it.
  static inline bool cancelled = false;
  CString caption;
};

// Notes the data and the command of a help request instead of opening a help window.
class HelpApp : public CorvelApp {
 public:
  void ShowHelp(DWORD data, UINT command) override {
    Note("help " + std::to_string(data) + " " + std::to_string(command));
  }
};

class PanelWindowNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because scratch_ and OpenPage, both used below, come from it.
    ScriptApiTest::SetUp();
    // The application object keeps its settings in the test's folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    // Must precede any code that may call Note.
    g_panelCalls = &calls_;
    RecordingStatusDialog::cancelled = false;
    // A reference to the shared slots, so the assignments below take effect for the natives at
    // once.
    ApplicationNeighbours& n = GetApplicationNeighbours();
    n.runPreferencesDialog = [](int page) { Note("preferences " + std::to_string(page)); };
    n.showFTPLog = [](bool show) { Note(show ? "ftp log shown" : "ftp log hidden"); };
    n.showSiteWindow = [](int view) { Note("site view " + std::to_string(view)); };
    n.hideSiteWindow = [] { Note("site hidden"); };
    // Just the id "known" has a command. The -1 is how the slot says that an id has none.
    n.menuCommandOf = [](const CString& id) { return id == u"known" ? 27001 : -1; };
    n.isMenuCommandEnabled = [](int command) { return command == 27001; };
    n.runMenuCommand = [](int command) {
      Note("menu " + std::to_string(command));
      return true;
    };
    n.menuListChanged = [](const CString& menu, int kind) { Note("list " + Utf8(menu) + " " + std::to_string(kind)); };
    // DM_Recent is the one menu that is out of date, whatever a script has notified.
    n.menuNeedsUpdating = [](const CString& menu) { return menu == u"DM_Recent"; };
    n.showHelpTopic = [](const CString& topic) { Note("topic " + Utf8(topic)); };
    // The raw pointer passes to the native, whose script object deletes it on close or on
    // collection.
    n.newSiteStatusDialog = []() -> SiteStatusReporter* { return new RecordingStatusDialog; };
    page_ = OpenPage("panels.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    g_panelCalls = nullptr;
    ScriptApiTest::TearDown();
  }

  // Leaves calls_ empty, so an expectation sees just the calls made since the previous Take.
  std::vector<std::string> Take() { return std::exchange(calls_, {}); }

  std::vector<std::string> calls_;
  CorvelDoc* page_ = nullptr;
};

// Covers both ways a message travels: posted when the last argument is a number, sent when it is a
// text.
TEST_F(PanelWindowNativesTest, ASelectMessageToTheFocusedListTellsItsParentOfTheChange) {
  dlgtest::Owner owner;
  const HWND list = owner.Make(u"COMBOBOX", u"", CBS_DROPDOWNLIST, 1234, 120, 100);
  for (const char16_t* item : {u"a", u"b", u"c"}) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // The target 'focus' means the window holding the keyboard focus, so the list needs it before
  // the script runs.
  SetFocus(list);
  dlgtest::Pump();
  // Cleared after the pump so that notifications from filling and focusing the list are not
  // counted below.
  owner.seen.clear();
  // 334 is CB_SETCURSEL and 2 the zero-based index of "c". Windows sends no CBN_SELCHANGE for a
  // selection set by message, so the one counted below has to come from the native.
  EXPECT_EQ(Evaluate(page_, u"tl.postMessage('focus', 334, 2, 0)"), "1");
  // Posted: nothing has arrived before the queue is run.
  EXPECT_EQ(owner.Count(1234, CBN_SELCHANGE), 0);
  dlgtest::Pump();
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(owner.Count(1234, CBN_SELCHANGE), 1);

  // With a text the message is sent, and answered before the call returns.
  const HWND edit = owner.Make(u"EDIT", u"", 0, 1235);
  // Moves the focus target from the list to the edit control.
  SetFocus(edit);
  dlgtest::Pump();
  // 12 is WM_SETTEXT. The queue is not pumped before the text is read back, so a posted message
  // would fail the next check.
  Evaluate(page_, u"tl.postMessage('focus', 12, 0, 'typed by a script')");
  EXPECT_EQ(Utf8(CString(dlgtest::TextOf(edit))), "typed by a script");
  // No main window, no document view, no window in front: no target.
  for (const char16_t* script : {u"tl.postMessage('frame', 16, 0, 0)", u"tl.postMessage('document', 16, 0, 0)"}) {
    Evaluate(page_, script, false);
  }
  // With the focus gone, the third kind of target is missing as well.
  SetFocus(nullptr);
  Evaluate(page_, u"tl.postMessage('focus', 16, 0, 0)", false);
}

// The slot notes the page number instead of opening a dialog, so six calls leave six numbers in
// call order.
TEST_F(PanelWindowNativesTest, ThePreferencesDialogOpensAtTheNamedPage) {
  EXPECT_EQ(Evaluate(page_,
                     u"tl.showPreferencesDialog('Fonts'); tl.showPreferencesDialog('colors'); "
                     u"tl.showPreferencesDialog('STATUS BAR'); tl.showPreferencesDialog('site ftp'); "
                     u"tl.showPreferencesDialog('External Editors'); tl.showPreferencesDialog()"),
            "undefined");
  // The names match in any case: 'Fonts' gives 20506 and 'STATUS BAR' gives 349. 'colors' lands on
  // 611, the same page as GENERAL, and a call without a name passes 0.
  EXPECT_EQ(Take(), (std::vector<std::string>{"preferences 20506", "preferences 611", "preferences 349",
                                              "preferences 902", "preferences 20521", "preferences 0"}));
  EXPECT_EQ(PreferencesPageOfName(u"GENERAL"), 611);
}

TEST_F(PanelWindowNativesTest, MenusRunTheirCommandsAndRecordTheirChangedLists) {
  // For 'other' the id lookup answers -1, which must come back to the script as false from both
  // natives.
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.isMenuItemEnabled('known'), tl.isMenuItemEnabled('other'), "
                     u"tl.doMenuCommand('known'), tl.doMenuCommand('other')].join()"),
            "true,false,true,false");
  // One entry only: the unknown id must not reach runMenuCommand.
  EXPECT_EQ(Take(), std::vector<std::string>{"menu 27001"});
  EXPECT_EQ(Evaluate(page_,
                     u"tl.notifyMenuUpdated('DM_Fonts', 'tl.getFontList()'); "
                     u"tl.notifyMenuUpdated('DM_Regions', 'tl.getDocumentDOM().getEditableRegionList()'); "
                     u"tl.notifyMenuUpdated('DM_Other', 'tl.getSomethingElse()')"),
            "undefined");
  // Three notifications leave two entries, since a list function that is not recognised must not
  // be passed on. The numbers are the kinds of the two known lists.
  EXPECT_EQ(Take(), (std::vector<std::string>{"list DM_Fonts 3", "list DM_Regions 9"}));
  // DM_Fonts was notified just above and still answers false, so the answer comes from the slot
  // alone.
  EXPECT_EQ(Evaluate(page_, u"[tl.getMenuNeedsUpdating('DM_Recent'), tl.getMenuNeedsUpdating('DM_Fonts')].join()"),
            "true,false");
  // The comparison is exact: 'tl.getFontList()' is kind 3, but in lower case it gives -1, as the
  // empty text does.
  struct Case {
    const char16_t* function;
    int kind;
  } const lists[] = {{u"tl.getBrowserList()", 0},  {u"tl.getRecentFileList()", 1}, {u"tl.getFontList()", 3},
                     {u"tl.getDocumentList()", 5}, {u"tl.getfontlist()", -1},      {u"", -1}};
  for (const Case& c : lists) EXPECT_EQ(MenuListKindOfFunction(c.function), c.kind) << Utf8(CString(c.function));
}

TEST_F(PanelWindowNativesTest, TheProgressDialogShowsAnIndeterminateBarAndClosesOnce) {
  // setMessage returns undefined, which join turns into an empty text, hence the trailing comma in
  // the expected result.
  EXPECT_EQ(Evaluate(page_,
                     u"var p = tl.openProgressDialog('Checking', 'first page', 4); "
                     u"[p.update(1, 4), p.update(-5, 10), p.setMessage('second page')].join()"),
            "false,false,");
  // The third argument arrives as the delay 4. update(-5, 10) has one negative number and still
  // turns both into -1.
  EXPECT_EQ(Take(), (std::vector<std::string>{"begin 4 Checking", "message first page", "progress 1/4",
                                              "progress -1/-1", "message second page"}));
  RecordingStatusDialog::cancelled = true;
  // The cancelled flag comes back as the result of update. The first close answers true because it
  // ended a dialog, the second false because none was left.
  EXPECT_EQ(Evaluate(page_, u"[p.update(2, 4), p.close(), p.close()].join()"), "true,true,false");
  // A single "end now" and a single "deleted" show that the second close touched nothing.
  EXPECT_EQ(Take(), (std::vector<std::string>{"progress 2/4", "end now", "deleted"}));
  // After close the object holds no dialog, so update and setMessage fail rather than reach the
  // freed one.
  Evaluate(page_, u"p.update(3, 4)", false);
  Evaluate(page_, u"p.setMessage('x')", false);
  // A dialog left open ends when its object is collected.
  Evaluate(page_, u"tl.openProgressDialog('Again', 'x', 1); p = null; tl.forceGarbageCollection()");
  const std::vector<std::string> calls = Take();
  // Protects the iterator arithmetic below, which steps back two entries from the end.
  ASSERT_GE(calls.size(), 2u);
  // Just the tail is compared, because opening the dialog has put its own entries before it.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{"end now", "deleted"}));
  // An empty slot has to surface as a script error naming the function, not as a null result.
  GetApplicationNeighbours().newSiteStatusDialog = nullptr;
  const std::string refused = Evaluate(page_, u"tl.openProgressDialog('t', 'm', 1)", false);
  EXPECT_NE(refused.find("openProgressDialog could not be carried out"), std::string::npos) << refused;
}

// Panel names starting with the site window or the FTP log take their own route; the rest go
// through the panel slots.
TEST_F(PanelWindowNativesTest, PanelsOfTheSiteWindowAndTheFTPLogGoToTheSiteWindow) {
  // Without a panel manager no panel is visible and nothing is shown.
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.getFloaterVisibility('my panel'), tl.getPreviousFloater(), "
                     u"tl.toggleFloater('my panel'), tl.bringAttentionToFloater('properties'), "
                     u"tl.showResults('search', 'text')].join()"),
            "false,,,,");
  ApplicationNeighbours& n = GetApplicationNeighbours();
  // The ids reveal which lookup a native made: 153 for script-defined panels only, 32 for names
  // starting with "site", 7 for the rest.
  n.panelIdOfName = [](const CString& name, bool scriptDefinedOnly) {
    if (scriptDefinedOnly) return 153;
    return pl::StartsWithNoCase(name.View(), u"site") ? 32 : 7;
  };
  // Only 153 is visible, so a true from getFloaterVisibility also proves that it searched the
  // script-defined panels.
  n.isPanelVisible = [](int id) { return id == 153; };
  n.showPanel = [](int id, int mode, const CString& name) {
    Note("panel " + std::to_string(id) + " " + std::to_string(mode) + " " + Utf8(name));
  };
  n.togglePanel = [](int id) { Note("toggle " + std::to_string(id)); };
  n.bringAttentionToPanel = [](int id, const CString&) { Note("attention " + std::to_string(id)); };
  Evaluate(page_,
           u"tl.setFloaterVisibility('FTP Log', true); tl.setFloaterVisibility('site files', true); "
           u"tl.setFloaterVisibility('Site Map', true); tl.setFloaterVisibility('site', true); "
           u"tl.setFloaterVisibility('site', false); tl.setFloaterVisibility('ftp log', false)");
  // 'site files' opens view 1, 'Site Map' view 2 and plain 'site' view 0. No "panel" entry
  // appears, so showPanel was bypassed in all six calls.
  EXPECT_EQ(Take(), (std::vector<std::string>{"ftp log shown", "site view 1", "site view 2", "site view 0",
                                              "site hidden", "ftp log hidden"}));
  EXPECT_EQ(Evaluate(page_,
                     u"tl.setFloaterVisibility('Properties', true); tl.setFloaterVisibility('x', false); "
                     u"tl.toggleFloater('my panel.extra'); tl.bringAttentionToFloater('properties'); "
                     u"tl.getFloaterVisibility('my panel')"),
            "true");
  // The mode is 1 to show and 0 to hide, and the name arrives as the script wrote it.
  // toggleFloater looked among the script-defined panels (153), bringAttentionToFloater among all
  // (7).
  EXPECT_EQ(Take(), (std::vector<std::string>{"panel 7 1 Properties", "panel 7 0 x", "toggle 153", "attention 7"}));
  // The site window has no panel id to be asked for, so a slot of its own reports that the focus
  // was there.
  GetApplicationNeighbours().previousFocusInSitePanel = [] { return true; };
  EXPECT_EQ(Evaluate(page_, u"tl.getPreviousFloater()"), "site");
}

TEST_F(PanelWindowNativesTest, HelpOpensOnceAtATimeAndFocusNamesTheArea) {
  // While it lives, this object receives the help requests the natives make.
  HelpApp app;
  app.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
  // A missing argument is an error, whereas the extra ones in the next call are accepted.
  const std::string error = Evaluate(page_, u"tl.openHelpURL()", false);
  EXPECT_NE(error.find(Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "openHelpURL"))), std::string::npos);
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.openHelpURL('anything', 1, 2), tl.openHelpURL('topics/tables.htm'), "
                     u"tl.openHelpURL(''), tl.browseHelp(), tl.browseHelp(5)].join()"),
            "true,true,true,,");
  // Five calls leave four entries, so one of them opened nothing. A topic path goes to the
  // showHelpTopic slot, the others to the application.
  EXPECT_EQ(Take(), (std::vector<std::string>{"help 4294901760 1", "topic topics/tables.htm", "help 95727 1",
                                              "help 131077 1"}));
  // The two answers differ so that the result shows whether the script's optional argument reached
  // longForm.
  GetApplicationNeighbours().focusAreaName = [](CString& out, bool longForm) {
    out = longForm ? u"html" : u"textView";
  };
  EXPECT_EQ(Evaluate(page_, u"tl.getFocus() + ',' + tl.getFocus(true)"), "textView,html");
  EXPECT_EQ(Evaluate(page_, u"typeof tl.getActiveWindow()"), "undefined");
}

// A document frame showing the page the test gives it, counting how often
// it is brought forward.
class CountingFrame final : public CorvelFrame {
 public:
  // Lets a test decide which document the frame shows; null stands for a frame without one.
  CZCorvelDoc* DocumentViewDocument() const override { return page; }
  // The base class still does the work, so counting does not change how the frame behaves.
  void ActivateFrame(int nCmdShow) override {
    ++activated;
    CorvelFrame::ActivateFrame(nCmdShow);
  }
  CZCorvelDoc* page = nullptr;
  int activated = 0;
};

// At namespace scope because the documentFrames lambda captures nothing.
std::vector<CorvelFrame*> g_openFrames;

// The first frame in the list counts as the active one.
TEST_F(PanelWindowNativesTest, TheActiveFramesDocumentAndBringingAnotherForward) {
  // Real windows are created below, so the GUI application has to exist first.
  gdi::EnsureGuiApplication();
  // Created with new and never deleted here: as in MFC, a frame window deletes itself once
  // DestroyWindow has run.
  auto* active = new CountingFrame;
  auto* other = new CountingFrame;
  ASSERT_TRUE(active->Create(nullptr, u"active", WS_POPUP, RECT{0, 0, 300, 200}));
  ASSERT_TRUE(other->Create(nullptr, u"other", WS_POPUP, RECT{0, 0, 300, 200}));
  CorvelDoc* second = OpenPage("second.htm", "<html><body><p>2</p></body></html>");
  other->page = dynamic_cast<CZCorvelDoc*>(second);
  // A null page would look like a frame without a document and make the later checks meaningless.
  ASSERT_NE(other->page, nullptr);
  g_openFrames = {active, other};
  GetScriptApiNeighbours().documentFrames = [] { return g_openFrames; };
  // The active frame shows no document yet.
  EXPECT_EQ(Evaluate(page_, u"tl.getActiveWindow()"), "null");
  active->page = dynamic_cast<CZCorvelDoc*>(page_);
  EXPECT_EQ(Evaluate(page_, u"tl.getActiveWindow() === document"), "true");
  // The script's own document is the first page, so the second has to be fetched by its location.
  const std::u16string bringForward =
      u"tl.setActiveWindow(tl.getDocumentDOM('" + std::u16string(host::Location(second).View()) + u"'))";
  Evaluate(page_, bringForward.c_str());
  EXPECT_EQ(other->activated, 1);
  EXPECT_EQ(active->activated, 0);
  // The active one is only raised.
  Evaluate(page_, u"tl.setActiveWindow(document, true)");
  // Still 0: raising the frame that is already active must not go through ActivateFrame.
  EXPECT_EQ(active->activated, 0);
  // The slot and the list are emptied before the frames are destroyed, so that no native can pick
  // up a dead pointer.
  GetScriptApiNeighbours().documentFrames = nullptr;
  g_openFrames.clear();
  // Without a frame list the answer is undefined, unlike the null above for an active frame that
  // shows no document.
  EXPECT_EQ(Evaluate(page_, u"typeof tl.getActiveWindow()"), "undefined");
  active->DestroyWindow();
  other->DestroyWindow();
  // Drops the temporary window wrappers, which may still refer to the destroyed handles.
  CWnd::DeleteTempMap();
}

// The dialogs belong to the active view of the active frame, so the test builds a full chain of
// frame, document and view.
TEST_F(PanelWindowNativesTest, PropertyDialogsOfTheActiveView) {
  gdi::EnsureGuiApplication();
  auto* frame = new CountingFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}));
  frame->page = dynamic_cast<CZCorvelDoc*>(page_);
  auto* view = new CView;
  ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, frame, AFX_IDW_PANE_FIRST));
  // Ties the view to the page; the next line makes it the one the frame reports as active.
  page_->AddView(view);
  frame->SetActiveView(view);
  g_openFrames = {frame};
  GetScriptApiNeighbours().documentFrames = [] { return g_openFrames; };
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.showPictureProperties = [](CView*) {
    Note("picture");
    return true;
  };
  // The flag is spelled out in the note because 'table cells' is expected to arrive with false,
  // noted as "cell".
  n.showCellProperties = [](CView*, bool cells) { Note(cells ? "cells of a table" : "cell"); };
  n.showTableProperties = [](CView*) { Note("table"); };
  n.refreshViews = [] { Note("refreshed"); };
  Evaluate(page_,
           u"tl.showProperties('image'); tl.showProperties('table cells'); tl.showProperties('table'); "
           u"tl.showProperties('Table'); tl.showInvisibles()");
  // Four showProperties calls leave three entries: 'Table' matches nothing, so these names are
  // case-sensitive, unlike those of the preferences pages.
  EXPECT_EQ(Take(), (std::vector<std::string>{"picture", "cell", "table", "refreshed"}));

  // The view goes with its parent frame while page_ lives on, so the document has to let go of it
  // first.
  page_->RemoveView(view);
  GetScriptApiNeighbours().documentFrames = nullptr;
  g_openFrames.clear();
  frame->DestroyWindow();
  CWnd::DeleteTempMap();
}

TEST_F(PanelWindowNativesTest, AFormDialogsInputIsSwitchedByItsScript) {
  dlgtest::Owner dialog;
  // Static so that the lambda, which captures nothing, can return it.
  static HWND form = nullptr;
  form = dialog.hwnd;
  GetApplicationNeighbours().formDialogWindow = [] { return form; };
  Evaluate(page_, u"tl.enableDialogInput(false)");
  EXPECT_FALSE(IsWindowEnabled(dialog.hwnd));
  // A number is accepted as a truth value, so 1 enables the window as true would.
  Evaluate(page_, u"tl.enableDialogInput(1)");
  EXPECT_TRUE(IsWindowEnabled(dialog.hwnd));
  const std::string error = Evaluate(page_, u"tl.enableDialogInput()", false);
  EXPECT_NE(error.find(Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "enableDialogInput"))), std::string::npos);
  // The static outlives the dialog, whose handle is about to become invalid.
  form = nullptr;
}

}  // namespace
