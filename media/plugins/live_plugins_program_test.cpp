// The running program plays a page's movie object through a browser
// plug-in: the plug-in in the configuration's plug-in folder is found by
// the object's type, started in a window of the editing view, fed its movie
// beside the page, and stopped again with the page. An EMBED, which the
// reader closes at its start tag, plays too; on a command's form the
// plug-in's scripts run in the form and the form's scripts read the plug-in.
// A playing movie deleted from the page stops once the page is laid out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/forms/js_mfc_dialog.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "media/plugins/netscape_plugin.h"
#include "media/plugins/npapi.h"
#include "media/plugins/plugin_support.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/test_files.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "script/commands/run_js_command.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "testing/running_program.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kPlayAllPlugins = 32361;
constexpr UINT kStopAllPlugins = 32362;

class LivePluginsProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    log_ = scratch_ / "plugin.log";
    setenv("QUILLORY_TEST_PLUGIN_LOG", log_.c_str(), 1);
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    RunningProgramTest::TearDown();
    unsetenv("QUILLORY_TEST_PLUGIN_LOG");
  }
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    std::filesystem::create_directories(configuration / "Plugins");
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_TEST_NP_PLUGIN), configuration / "Plugins" / "nptestplayer.so");
    // A command whose form holds a movie, and a script the plug-in asks for.
    std::ofstream(configuration / "Commands" / "Live Movie.htm")
        << "<html><head><title>Live Movie</title><script>"
           "function liveTitle() { return 'Live ' + String.fromCharCode(233); }"
           "</script></head><body><form name=\"f\"><embed src=\"intro.vyr\" type=\"application/x-zandor-vyrel\" "
           "width=\"120\" height=\"60\" vyrelvars=\"title=Form\"></form></body></html>";
    std::ofstream(configuration / "Commands" / "intro.vyr", std::ios::binary) << std::string(2000, 'f');
  }
  // The application's own message loop until the queue is empty: the
  // plug-in's streams run between its messages.
  void RunMessageLoop() {
    MSG msg;
    for (int turns = 0; turns < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++turns) app_->PumpMessage();
    PumpUntilIdle();
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The children of a window: a selected movie's border windows.
  static int ChildCount(HWND window) {
    int count = 0;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
  }
  // What the plug-in of the item asks of the host, as the instance made
  // last.
  static NPError PluginAsks(ViewItemLivePlugin* item, const char* url, void* notify) {
    auto* instance = dynamic_cast<NetscapePlugin*>(item->instance);
    HMODULE module = instance ? LoadPluginModule(instance->modulePath) : nullptr;
    using GetURLFunc = NPError (*)(const char*, const char*, void*);
    auto ask = module ? reinterpret_cast<GetURLFunc>(GetProcAddress(module, "TestPluginGetURL")) : nullptr;
    const NPError answer = ask ? ask(url, nullptr, notify) : NPERR_GENERIC_ERROR;
    if (module) FreeLibrary(module);
    return answer;
  }

  std::string log_;
};

TEST_F(LivePluginsProgramTest, AMovieObjectPlaysInTheViewThroughItsPlugin) {
  std::ofstream(PagePath("intro.vyr"), std::ios::binary) << std::string(50000, 'v');
  CZCorvelFrame* frame = OpenPage("movie.html",
                                  "<html><head><title>Movie</title></head><body><p>Our film</p>"
                                  "<p><object type=\"application/x-zandor-vyrel\" width=\"160\" height=\"90\">"
                                  "<param name=\"movie\" value=\"intro.vyr\"><param name=\"vyrelvars\" "
                                  "value=\"title=Intro\"></object></p></body></html>");
  ASSERT_TRUE(frame);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_TRUE(view);
  frame->SendMessage(WM_COMMAND, kPlayAllPlugins, 0);
  RunMessageLoop();
  const std::string log = Log();
  EXPECT_NE(log.find("initialize size="), std::string::npos) << log;
  EXPECT_NE(
      log.find("new type=application/x-zandor-vyrel mode=1 argc=5 TYPE=application/x-zandor-vyrel WIDTH=160 HEIGHT=90 "
               "MOVIE=intro.vyr"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("VYRELVARS=title=Intro"), std::string::npos) << log;
  EXPECT_NE(log.find("setwindow 160x90 window"), std::string::npos) << log;
  EXPECT_NE(log.find("end=50000 type=application/x-zandor-vyrel"), std::string::npos) << log;
  EXPECT_NE(log.find("destroystream reason=0"), std::string::npos) << log;

  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  ViewItemLivePlugin* item = view->GetPluginItems().front();
  ASSERT_TRUE(item->IsPluginRunning());
  HWND window = item->instance->GetWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(::GetParent(window), view->m_hWnd);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_TRUE(item->HasScriptBridge());
  char16_t title[32] = {};
  EXPECT_EQ(item->GetPluginVariable(u"vyrelvars", title, 32), 11);
  EXPECT_EQ(CString(title), u"title=Intro");

  // Out of sight behind the browse pane the movie stops, and plays again
  // when the page comes back; once the user stopped it, it stays stopped.
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_TRUE(workspace);
  workspace->ApplyStateToFrame(kWorkspaceBrowse);
  RunMessageLoop();
  EXPECT_FALSE(item->IsPluginRunning()) << "browsing stops the page's movie";
  workspace->ApplyStateToFrame(kWorkspaceEdit);
  RunMessageLoop();
  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  item = view->GetPluginItems().front();
  EXPECT_TRUE(item->IsPluginRunning()) << "editing again plays it again";

  frame->SendMessage(WM_COMMAND, kStopAllPlugins, 0);
  RunMessageLoop();
  EXPECT_FALSE(item->IsPluginRunning());
  const std::string stopped = Log();
  EXPECT_NE(stopped.find("destroy\n"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("shutdown"), std::string::npos) << stopped;
  workspace->ApplyStateToFrame(kWorkspaceBrowse);
  workspace->ApplyStateToFrame(kWorkspaceEdit);
  RunMessageLoop();
  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  EXPECT_FALSE(view->GetPluginItems().front()->IsPluginRunning()) << "a movie the user stopped stays stopped";
}

TEST_F(LivePluginsProgramTest, AnEmbedPlaysInTheViewAndIsWrittenBackAsItWasRead) {
  // View > Plug-ins > Play All and Stop All are greyed on a page without
  // movies, offered on one with a movie.
  JSMenuManager* menus = ProgramMenuManager();
  ASSERT_TRUE(menus);
  // Asked as the menu asks when it opens, of the page shown.
  const auto offered = [&](const char16_t* item) {
    CorvelView* shown = GetActiveCorvelView();
    SetJSCurrentDocument(shown ? shown->GetCorvelDocument() : nullptr);
    return menus->IsCommandEnabled(static_cast<UINT>(menus->GetCommandFlags(item)));
  };
  ASSERT_TRUE(OpenPage("plain.html", "<html><body><p>No movie</p></body></html>"));
  EXPECT_FALSE(offered(u"TLMenu_View_Plugins_PlayAll"));
  EXPECT_FALSE(offered(u"TLMenu_View_Plugins_StopAll"));
  std::ofstream(PagePath("clip.vyr"), std::ios::binary) << std::string(3000, 'c');
  CZCorvelFrame* frame = OpenPage("embed.html",
                                  "<html><head><title>Clip</title></head><body><p>Our clip</p>"
                                  "<p><embed src=\"clip.vyr\" type=\"application/x-zandor-vyrel\" width=\"160\" "
                                  "height=\"90\" vyrelvars=\"title=Clip\"></p><p>after</p></body></html>");
  ASSERT_TRUE(frame);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  ViewItemLivePlugin* item = view->GetPluginItems().front();
  EXPECT_EQ(item->type, kItemLivePluginEmbed);
  ::Run* embed = item->run;
  EXPECT_TRUE(offered(u"TLMenu_View_Plugins_PlayAll"));
  EXPECT_TRUE(offered(u"TLMenu_View_Plugins_StopAll"));
  frame->SendMessage(WM_COMMAND, kPlayAllPlugins, 0);
  RunMessageLoop();
  const std::string log = Log();
  EXPECT_NE(log.find("new type=application/x-zandor-vyrel mode=1 argc=5 SRC=clip.vyr TYPE=application/x-zandor-vyrel "
                     "WIDTH=160 HEIGHT=90 VYRELVARS=title=Clip"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("setwindow 160x90 window"), std::string::npos) << log;
  EXPECT_NE(log.find("end=3000 type=application/x-zandor-vyrel"), std::string::npos) << log;
  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  item = view->GetPluginItems().front();
  ASSERT_TRUE(item->IsPluginRunning());
  HWND window = item->instance->GetWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(::GetParent(window), view->m_hWnd);
  EXPECT_EQ(ChildCount(window), 0) << "no borders on a movie not selected";

  // A click in the plug-in's window selects the movie, which shows its
  // seven border windows; a selection elsewhere takes them down. Selected by
  // its range, it shows them too.
  ::Run* after = embed->GetParent()->NextRaw()->FirstChildRaw();
  ASSERT_TRUE(after);
  auto selectAfter = [&] {
    ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{after, 0}, RunPos{after, 2}, 2)));
    PumpUntilIdle();
    EXPECT_NE(view->GetViewSelection()->GetSelectedObjectItem(), item);
    EXPECT_EQ(ChildCount(window), 0) << "borders left on a movie no longer selected";
  };
  // The view has the focus, as while the page is edited.
  view->SetFocus();
  selectAfter();
  // The plug-in's window keeps the mouse: the press it passes on starts no
  // drag of the movie.
  static int drags = 0;
  SetDragLoop([](const DataObject&, DWORD) -> DWORD { return ++drags, DROPEFFECT_NONE; });
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 45));
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(80, 45));
  RunMessageLoop();
  SetDragLoop(&pl::ToolkitDragLoop);
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(view->GetViewSelection()->GetSelectedObjectItem(), item);
  EXPECT_EQ(ChildCount(window), kPluginBorderCount);
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  selectAfter();
  RunRange whole;
  whole.SetRunSpan(embed, embed);
  ASSERT_TRUE(view->SelectRunRange(whole));
  PumpUntilIdle();
  EXPECT_EQ(view->GetViewSelection()->GetSelectedObjectItem(), item);
  EXPECT_EQ(ChildCount(window), kPluginBorderCount);
  selectAfter();
  EXPECT_TRUE(item->IsPluginRunning());

  // Saved, the EMBED is written back as it was read: a start tag alone.
  CorvelDoc* page = view->GetCorvelDocument();
  page->SetModifiedFlag(TRUE);
  ASSERT_TRUE(page->DoFileSave()) << messages_;
  std::ifstream in(PagePath("embed.html"));
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("<embed src=\"clip.vyr\" type=\"application/x-zandor-vyrel\" width=\"160\" height=\"90\" "
                       "vyrelvars=\"title=Clip\"></p>"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("</embed>"), std::string::npos) << saved;
  frame->SendMessage(WM_COMMAND, kStopAllPlugins, 0);
  RunMessageLoop();
  EXPECT_NE(Log().find("shutdown"), std::string::npos);
}

TEST_F(LivePluginsProgramTest, OnACommandsFormThePluginRunsTheFormsScriptsAndTheFormReadsIt) {
  std::string played;
  bool ran = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (ran) return;
    ran = true;
    auto* view = dynamic_cast<JSMfcView*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, JSMfcDialog::kFormViewId)));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetPluginItems().size(), 1u);
    view->SendMessage(WM_COMMAND, kPlayAllPlugins, 0);
    RunMessageLoop();
    ViewItemLivePlugin* item = view->GetPluginItems().front();
    ASSERT_TRUE(item->IsPluginRunning());
    EXPECT_EQ(::GetParent(item->instance->GetWindow()), view->m_hWnd);

    // The plug-in's javascript: request runs in the form; its result comes
    // back whole as a stream with the request's notify data.
    int notify = 0;
    EXPECT_EQ(PluginAsks(item, "javascript:liveTitle()", &notify), NPERR_NO_ERROR);
    EXPECT_EQ(PluginAsks(item, "javascript:window.location+\"__vyrelplugin_unique__\"", &notify), NPERR_GENERIC_ERROR);
    RunMessageLoop();
    played = Log();

    // The form's script reaches the plug-in through the element: a name the
    // plug-in takes stays off the element's attributes.
    CorvelDoc* form = view->GetCorvelDocument();
    CString result;
    SetJSCurrentDocument(form);
    EXPECT_EQ(JSEvaluateInDocument(nullptr, form,
                                   u"var e = document.getElementsByTagName('EMBED')[0]; e.frame = '12';"
                                   u"e.vyrelvars + '|' + e.frame + '|' + e.getAttribute('frame')",
                                   u"test.js", CString(), 1, u"test", &result, 0, true, true, false, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    SetJSCurrentDocument(nullptr);
    EXPECT_EQ(pl::ToUtf8(result.View()), "title=Form|12|undefined");
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  RunJSCommandByName(u"Live Movie", 0, nullptr);
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  ASSERT_TRUE(ran) << messages_;
  EXPECT_NE(played.find("newstream url=javascript:liveTitle() end=6 type=application/x-zandor-vyrel notify"),
            std::string::npos)
      << played;
  EXPECT_NE(played.find("write 0 6 Live \xe9"), std::string::npos) << played;
  EXPECT_NE(played.find("end=2000 type=application/x-zandor-vyrel"), std::string::npos) << played;
  const std::string closed = Log();
  EXPECT_NE(closed.find("shutdown"), std::string::npos) << closed;
}

TEST_F(LivePluginsProgramTest, AMovieDeletedFromThePageStopsItsPluginOnceThePageIsLaidOutAgain) {
  std::ofstream(PagePath("intro.vyr"), std::ios::binary) << std::string(5000, 'v');
  CZCorvelFrame* frame = OpenPage("deleted.html",
                                  "<html><head><title>Movie</title></head><body><p>Before</p>"
                                  "<p><object type=\"application/x-zandor-vyrel\" width=\"160\" height=\"90\">"
                                  "<param name=\"movie\" value=\"intro.vyr\"></object></p><p>After</p></body></html>");
  ASSERT_TRUE(frame);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_TRUE(view);
  frame->SendMessage(WM_COMMAND, kPlayAllPlugins, 0);
  RunMessageLoop();
  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  ASSERT_TRUE(view->GetPluginItems().front()->IsPluginRunning());
  ASSERT_EQ(Log().find("destroy\n"), std::string::npos);

  CorvelDoc* page = view->GetCorvelDocument();
  SetJSCurrentDocument(page);
  CString result;
  JSEvaluateInDocument(nullptr, page,
                       u"var dom = tl.getDocumentDOM();"
                       u"var at = dom.nodeToOffsets(dom.getElementsByTagName('OBJECT')[0]);"
                       u"dom.setSelection(at[0], at[1]); dom.deleteSelection();",
                       u"menu.js", CString(), 1, u"test", &result, 0, true, true, true, true, 0, false);
  for (int round = 0; round < 100 && Log().find("destroy\n") == std::string::npos; ++round) {
    RunMessageLoop();
    for (LONG count = 0; count < 100 && app_->OnIdle(count); ++count) {
    }
  }
  EXPECT_TRUE(view->GetPluginItems().empty());
  const std::string log = Log();
  EXPECT_NE(log.find("destroy\n"), std::string::npos) << log;
}

}  // namespace
