// The Tasks panel over task files of a configuration folder made for each
// test, its page a real child window over the panel's HTML document, the
// enabled expressions run by the script engine and the expanded sections
// kept in a scratch registry.
#include "shell/app/tasks/task_help_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/doc_script_hooks.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/reg/profile.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/tasks/task_help_info.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/panels/testing/window_selection.h"
#include "shell/controls/services/control_services.h"

namespace {

// Drives a real panel through its public methods and reads the outcome from the generated HTML,
// the panel's document, the event bits and the number of renders. The fixture writes one small
// task file and one layout, whose "update" text gives the panel an event mask of 16 | 4 | 2 = 22;
// the dirty-bit expectations below rest on that number. SetUp installs process-wide script hooks
// and control services, and TearDown has to remove them after the panel is gone. These two
// counters stand in for the idle service and start from zero in each test.
int g_taskIdleAdded = 0;
int g_taskIdleRemoved = 0;

// Counts the renders of the task list.
class CountingTaskPanel : public TaskHelpPanel {
 public:
  // Counts at the virtual call, so renders the panel starts by itself are included, and then lets
  // the real render run.
  void RenderTaskList() override {
    ++renders;
    TaskHelpPanel::RenderTaskList();
  }
  int renders = 0;
};

class TaskHelpPanelTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    DocumentScriptHooks hooks;
    // Passes the outcome of making the scope on to the panel's own kind of document and returns it
    // unchanged; other documents only get the scope.
    hooks.ensureScope = [](CorvelDoc* d, CString& error) {
      const int made = EnsureDocumentJSScope(d, error);
      if (JSMfcDoc* page = AsJSMfcDoc(d)) page->NoteScriptScopeResult(made != 0, error);
      return made;
    };
    hooks.releaseScope = ReleaseDocumentJSObjects;
    SetDocumentScriptHooks(hooks);
    ScriptHostServices& s = GetScriptHostServices();
    s.scopeSlot = [](CorvelDoc* d) { return d->GetScriptScopeHolder(); };
    s.rootRun = [](CorvelDoc* d) { return d->GetRootRun(); };
    s.bodyRun = [](CorvelDoc* d) { return d->GetBodyRun(); };
    s.titleRun = [](CorvelDoc* d) { return d->GetTitleRun(); };
    s.pathName = [](CorvelDoc* d) { return CString(d->GetPathName()); };
    s.watchedPointers = [](CorvelDoc* d) { return &d->GetWatchedPointers(); };
    // The panel's HTML documents count as both command and configuration documents here; the
    // scratch document for expressions and ordinary pages do not, unless they are of that class.
    s.isCommandDocument = [](CorvelDoc* d) { return AsJSMfcDoc(d) != nullptr; };
    s.isConfigurationDocument = [](CorvelDoc* d) { return AsJSMfcDoc(d) != nullptr; };
    CreateJSInterp();
    ControlServices controls;
    // Registrations are numbered from 1, so none equals 0, the value the panel's idleNode_ holds
    // before it registers.
    controls.addIdleHandler = [](IdleHandler*, int priority, IdleRegistration* out) {
      EXPECT_EQ(priority, 0);
      *out = static_cast<IdleRegistration>(++g_taskIdleAdded);
      return S_OK;
    };
    controls.removeIdleHandler = [](IdleRegistration) { ++g_taskIdleRemoved; };
    InstallControlServices(controls);
    g_taskIdleAdded = g_taskIdleRemoved = 0;
    // Covers each outcome of the enabled test: no expression, one that is true, one that is false,
    // and 'no', which is valid script but not "true". The run.js value has its own quotes because
    // the command file goes into the call unquoted.
    WriteShared("Content/Tasks/tasks.xml",
                "<tasks id=\"t\">"
                "<category name=\"Pages\" id=\"pages\" update=\"onEdit, onSelChange\">"
                "<task name=\"Edit\" file=\"help/edit.htm\"/>"
                "<task name=\"Hidden\" file=\"help/hidden.htm\" enabled=\"'no'\"/>"
                "<task name=\"Run\" commandfile=\"'run.js'\" command=\"go()\"/>"
                "</category>"
                "<category name=\"Never\" id=\"never\" enabled=\"1 == 2\"></category>"
                "<category name=\"Sites\" id=\"sites\" enabled=\"1 + 1 == 2\"></category>"
                "</tasks>");
    // The two pictures differ in name and width, 9 against 11, so a test can tell which state was
    // drawn. The {expand} value goes into the title attribute only to make it visible in the
    // output.
    WriteShared("Content/Tasks/taskslayout.xml",
                "<layout><main><![CDATA[<div id=\"list\">{category_sections+category_separators}</div>]]></main>"
                "<category_section><![CDATA[<p><img src=\"{image_source}\" width=\"{image_width}\">"
                "{category}{tasks+task_separators}</p>]]></category_section>"
                "<category><![CDATA[<a class=\"{category_style}\" id=\"{category_id}\" "
                "title=\"{expand}\">{category_name}</a>]]></category>"
                "<category_separator><![CDATA[<hr>]]></category_separator>"
                "<task><![CDATA[<a class=\"{task_style}\" href=\"javascript:{task_file}{task_command}"
                "{task_commandfile}\">{task_name}</a>]]></task>"
                "<task_separator><![CDATA[<br>]]></task_separator>"
                "<images collapsed=\"img/c.png\" expanded=\"img/e.png\" cwidth=\"9\" cheight=\"9\" ewidth=\"11\" "
                "eheight=\"11\"/></layout>");
    WriteShared("Content/Tasks/help/edit.htm",
                "<html><head><title>Edit</title></head><body><p id=\"help\">How to edit</p></body></html>");
  }

  void TearDown() override {
    // The panel goes first, while the interpreter, hooks and idle service it uses are still in
    // place; its idle registration is removed during this call.
    panel_.reset();
    SetJSCurrentDocument(nullptr);
    RunPendingScriptEngineStop();
    DestroyJSInterp();
    ResetControlServices();
    GetScriptHostServices() = ScriptHostServices{};
    SetDocumentScriptHooks(DocumentScriptHooks{});
    // Drops the shared task info, so that the next test does not see data read from this test's
    // folder.
    ReleaseTaskHelpInfo();
    ConfigurationTest::TearDown();
  }

  // The fixture keeps ownership. The returned pointer is valid until panel_ is reset or another
  // panel is made.
  CountingTaskPanel* MakePanel() {
    panel_ = std::make_unique<CountingTaskPanel>();
    EXPECT_TRUE(panel_->CreateInContainer(&host_, nullptr));
    return panel_.get();
  }

  // Reads the document behind the page rather than BuildTaskListHTML, so it shows what was really
  // loaded into the panel.
  std::string PageText() {
    CString text;
    EXPECT_TRUE(panel_->GetHTMLDocument()->WriteDocumentToString(text, 1, 0, nullptr, 10));
    return pl::ToUtf8(text.View());
  }

  DocumentTestServices documents_;
  panel_test::ScratchRegistry registry_;
  panel_test::HostWindow host_;
  // Declared after the host window, so that it would be destroyed before its parent even if
  // TearDown had not reset it.
  std::unique_ptr<CountingTaskPanel> panel_;
};

TEST_F(TaskHelpPanelTest, TheListIsBuiltFromTheTemplatesWithOnlyEnabledItems) {
  TaskHelpPanel* panel = MakePanel();
  EXPECT_EQ(panel->ShortcutContextName(), u"TLContext_TaskHelp");
  // Creation alone has to fill the mask: it starts as the workspace bit, 16, and the "pages"
  // category adds 4 and 2.
  EXPECT_EQ(panel->EventMask(), kTaskEventWorkspaceChange | kTaskEventEdit | kTaskEventSelChange)
      << "\"onEdit, onSelChange\" subscribes to both";
  ASSERT_NE(panel->GetPageView(), nullptr);
  EXPECT_EQ(panel->GetPageView()->Window()->GetDlgCtrlID(), 1);

  const std::string folder = pl::ToUtf8(configFolder_.View());
  // Builds the text only; the panel's page is not rendered by this call.
  const std::string collapsed = pl::ToUtf8(panel->BuildTaskListHTML().View());
  EXPECT_NE(collapsed.find("<a class=\"clsCategoryCollapsed\" id=\"pages\" title=\"true\">Pages</a>"),
            std::string::npos)
      << collapsed;
  EXPECT_EQ(collapsed.find("Never"), std::string::npos) << "a category whose expression fails the test is left out";
  // The disabled category lies between the two shown ones, so a separator added for each category
  // in the file would give two rules here.
  EXPECT_NE(collapsed.find("</p><hr><p>"), std::string::npos) << "one separator between the two shown categories";
  EXPECT_NE(collapsed.find("{tasks+task_separators}"), std::string::npos) << "collapsed sections keep the placeholder";
  EXPECT_NE(collapsed.find("c.png\" width=\"9\""), std::string::npos);

  panel->SetSectionExpanded(true, u"pages");
  const std::string expanded = pl::ToUtf8(panel->BuildTaskListHTML().View());
  // The title now offers "false", the way to collapse again. Each shown task follows its own
  // break, and the disabled one between them leaves neither text nor a second break. The file gets
  // its quotes from the panel, run.js from the task file.
  EXPECT_NE(expanded.find("title=\"false\">Pages</a><br><a class=\"clsTaskMac\" "
                          "href=\"javascript:tl.tasksPalette.browseToPage('help/edit.htm')\">Edit</a><br>"
                          "<a class=\"clsTaskMac\" href=\"javascript:go()tl.runCommand('run.js')\">Run</a></p>"),
            std::string::npos)
      << expanded;
  EXPECT_EQ(expanded.find("Hidden"), std::string::npos);
  EXPECT_NE(expanded.find("e.png\" width=\"11\""), std::string::npos);

  // No update was asked for: expanding the section has already rendered the list into the
  // document.
  const std::string page = PageText();
  EXPECT_NE(page.find("background-color: #"), std::string::npos) << page;
  EXPECT_NE(page.find("id=\"list\""), std::string::npos);
  EXPECT_NE(page.find(">Edit</a>"), std::string::npos) << "the expanded list is in the panel's document";
}

TEST_F(TaskHelpPanelTest, RendersWaitWhileAHelpPageIsShownAndTheHistoryGoesBack) {
  CountingTaskPanel* panel = MakePanel();
  panel->UpdateIfNeeded(false);
  EXPECT_EQ(panel->renders, 1) << "everything is dirty after creation";
  EXPECT_EQ(panel->DirtyEvents(), 0);
  // Bit 1 lies outside the mask, 1 & 22 = 0, so it neither causes a render nor is cleared, and it
  // is still set further down.
  panel->MarkDirty(kTaskEventEveryIdle);
  panel->UpdateIfNeeded(false);
  EXPECT_EQ(panel->renders, 1) << "an event the tasks do not ask for renders nothing";

  // The history holds one entry, the empty page that stands for the list, and that one is never
  // removed by going back.
  panel->Back();
  EXPECT_EQ(panel->History().size(), 1u) << "back with only the list does nothing";
  EXPECT_EQ(panel->renders, 1);

  panel->ShowPage(u"help/missing.htm", true);
  EXPECT_EQ(panel->History().size(), 1u) << "a missing page changes nothing";
  panel->ShowPage(u"help/edit.htm", true);
  ASSERT_EQ(panel->History().size(), 2u);
  // Pages are compared without case, so this is the page already on top of the history.
  panel->ShowPage(u"HELP/EDIT.HTM", true);
  EXPECT_EQ(panel->History().size(), 2u) << "the same page again adds no history";
  const std::string help = PageText();
  EXPECT_NE(help.find("How to edit"), std::string::npos) << help;
  EXPECT_NE(help.find("<style> body { background-color: #"), std::string::npos) << "the head style goes in";
  EXPECT_EQ(help.find("tasks.css"), std::string::npos);

  // The dirty bits are now 1 | 2 = 3, and 3 & 22 = 2 would be enough for a render if the list were
  // shown.
  panel->MarkDirty(kTaskEventSelChange);
  panel->UpdateIfNeeded(false);
  EXPECT_EQ(panel->renders, 1) << "no render while a help page is shown";
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventSelChange | kTaskEventEveryIdle);
  // Going back renders the list directly, without passing through the dirty bits, which therefore
  // remain 3.
  panel->Back();
  EXPECT_TRUE(panel->ShowsTaskList());
  EXPECT_EQ(panel->renders, 2);
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventSelChange | kTaskEventEveryIdle) << "the events stay until served";
  // With the edit bit they are 7, and 7 & 22 = 6 leads to a render. It clears all bits, the
  // unrequested idle bit as well.
  panel->MarkDirty(kTaskEventEdit);
  panel->UpdateIfNeeded(false);
  EXPECT_EQ(panel->renders, 3);
  EXPECT_EQ(panel->DirtyEvents(), 0);
}

TEST_F(TaskHelpPanelTest, ExpandedSectionsAreKeptInThePreferences) {
  const pl::Profile& profile = pl::AppProfile();
  // Written before the panel exists, because creation is when the stored ids are read, in the
  // order of their numbers.
  profile.WriteProfileInt(u"Tasks Panel", u"Number of Expanded Sections", 2);
  profile.WriteProfileString(u"Tasks Panel", u"Section0", u"sites");
  profile.WriteProfileString(u"Tasks Panel", u"Section1", u"pages");
  CountingTaskPanel* panel = MakePanel();
  ASSERT_EQ(panel->ExpandedIds().size(), 2u);
  EXPECT_EQ(panel->ExpandedIds()[1], u"pages");
  EXPECT_EQ(g_taskIdleAdded, 1);

  panel->SetSectionExpanded(true, u"pages");
  EXPECT_EQ(panel->ExpandedIds().size(), 2u) << "expanding an expanded category keeps the ids";
  // A count of 1 also shows that creation did not render the list by itself.
  EXPECT_EQ(panel->renders, 1) << "but renders again";
  panel->SetSectionExpanded(false, u"pages");
  panel->SetSectionExpanded(false, u"sites");
  EXPECT_TRUE(panel->ExpandedIds().empty());
  panel_.reset();
  EXPECT_EQ(g_taskIdleRemoved, 1);
  // The default of -1 tells a stored 0 from a missing value. The count alone says how many section
  // keys are valid, which is why the old Section1 may remain.
  EXPECT_EQ(profile.GetProfileInt(u"Tasks Panel", u"Number of Expanded Sections", -1), 0u);
  EXPECT_EQ(profile.GetProfileString(u"Tasks Panel", u"Section1"), u"pages") << "older keys stay";

  // The stale section keys are still in the registry, so an empty list proves that the count
  // limits the reading.
  panel = MakePanel();
  EXPECT_TRUE(panel->ExpandedIds().empty());
  panel->SetSectionExpanded(true, u"sites");
  panel_.reset();
  EXPECT_EQ(profile.GetProfileInt(u"Tasks Panel", u"Number of Expanded Sections", -1), 1u);
  EXPECT_EQ(profile.GetProfileString(u"Tasks Panel", u"Section0"), u"sites");
}

// An editing view of a page document, the window a selection names.
class TaskTestView : public CView {
 public:
  // Attached to the document before the window is created, so that the document can be found from
  // the window handle.
  explicit TaskTestView(CorvelDoc& document) {
    document.AddView(this);
    CreateEx(0, nullptr, u"view", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
  }
  // Leaves the document first, if it still has one, and destroys the window while the object is
  // whole.
  ~TaskTestView() override {
    if (m_pDocument) m_pDocument->RemoveView(this);
    DestroyWindow();
  }
  // The framework's version deletes the view, which must not happen to one that lives on the
  // stack.
  void PostNcDestroy() override {}
};

TEST_F(TaskHelpPanelTest, NotificationsMarkTheirEvents) {
  TaskHelpPanel* panel = MakePanel();
  panel->UpdateIfNeeded(true);
  EXPECT_EQ(panel->DirtyEvents(), 0);

  FrameWorkspace workspace;
  // Connected by hand, as no frame announces a workspace here.
  panel->ListenTo(&workspace.StateChanges());
  StateChangeMsg message;
  message.state = kWorkspaceEdit;
  message.pageAddress = u"file:///Z|/site/a.htm";
  workspace.AnnounceState(message);
  // Both differ from the panel's starting values, state 3 and an empty address, so 16 and 8 are
  // marked together.
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventWorkspaceChange | kTaskEventURLChange);
  // 24 & 22 = 16 causes a render, which also clears the address bit that the tasks do not ask for.
  panel->UpdateIfNeeded(false);
  workspace.AnnounceState(message);
  EXPECT_EQ(panel->DirtyEvents(), 0) << "the same state and address again mark nothing";
  message.pageAddress = u"file:///Z|/site/b.htm";
  workspace.AnnounceState(message);
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventURLChange);

  CorvelDoc page;
  // Declared after the page, so it is destroyed first and detaches from a document that still
  // exists.
  TaskTestView view(page);
  panel_test::WindowSelection selection(view.m_hWnd);
  // With the announced flag the window's document is not taken, but the selection change is marked
  // all the same: 8 | 2 = 10.
  panel->SelectionChanged(kSelectionWindowChanged | kSelectionAnnounced, &selection);
  EXPECT_EQ(panel->ObservedDocument(), nullptr) << "a forgotten window brings no document";
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventURLChange | kTaskEventSelChange);
  // A new state would add 16 if the panel still listened; the bits stay at 10 because the
  // selection change ended that.
  message.state = kWorkspaceBrowse;
  workspace.AnnounceState(message);
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventURLChange | kTaskEventSelChange) << "the workspace is no longer heard";
  // The same window without the announced flag: now its document is looked up and observed.
  panel->SelectionChanged(kSelectionWindowChanged, &selection);
  EXPECT_EQ(panel->ObservedDocument(), &page);
  // Forced, to start from zero so that the edit below is the only bit left.
  panel->UpdateIfNeeded(true);
  panel->OnRangeChanged(RunRange(), 0);
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventEdit);
  // Removal succeeds only for a registered listener, so the result proves the registration, and it
  // also ends it before the page goes out of scope.
  EXPECT_TRUE(page.RemoveListener(panel)) << "the panel listens to the observed document's edits";

  // The panel is shown before the idle call, and the forced update clears the bits, so what idle
  // time marks stands alone. Being outside the mask, that bit then stays.
  panel->ShowWindow(SW_SHOW);
  panel->UpdateIfNeeded(true);
  EXPECT_FALSE(panel->OnIdle(0));
  EXPECT_EQ(panel->DirtyEvents(), kTaskEventEveryIdle) << "idle time is marked, and the tasks do not ask for it";
}

TEST_F(TaskHelpPanelTest, UpdateNamesAreSplitTrimmedAndComparedWithoutCase) {
  // The second case has stray spaces and mixed case and gives 1 | 8 = 9. In the third, the empty
  // name between the commas and the unknown one add nothing to 16.
  const struct {
    const char16_t* update;
    int bits;
  } cases[] = {
      {u"onEdit, onSelChange", kTaskEventEdit | kTaskEventSelChange},
      {u" ONEVERYIDLE ,onurlchange", kTaskEventEveryIdle | kTaskEventURLChange},
      {u"onWorkspaceChange,,unknown", kTaskEventWorkspaceChange},
      {u"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TaskUpdateEventBits(c.update), c.bits) << pl::ToUtf8(c.update);
}

}  // namespace
