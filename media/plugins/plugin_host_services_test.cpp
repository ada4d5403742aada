/*
 * Exercises the plug-in host end to end with a real test plug-in module and a page open in a real
 * view. The fixture mounts a scratch folder in place of the configuration folder, loads the module
 * from it and clears its log; the tests then read that log to see which entry points the host
 * called, and with what. Streams advance only as task messages leave the thread's queue, so a test
 * has to pump before it checks what was written. The fixture holds its own load of the module
 * until teardown, which keeps the log readable after the host has released its last instance.
 */
#include "media/plugins/plugin_host_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "media/plugins/plugin_support.h"
#include "media/plugins/plugin_tasks.h"
#include "platform/base/system/library.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"

namespace {

using LogFunc = const char* (*)();
using ResetFunc = void (*)();
using GetURLFunc = NPError (*)(const char*, const char*, void*);
using WriteReadyFunc = void (*)(int32_t);

// Keeps the lines that begin with the prefix, in log order. Callers pass "new " with its trailing
// space so that "newstream" lines are not counted as NPP_New calls.
std::vector<std::string> PluginLogLines(const std::string& log, const std::string& prefix) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = log.find('\n', start);
    // With no newline left, end is npos and the count is larger than what remains, so substr takes
    // the rest of the log as the last line.
    const std::string line = log.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return found;
}

// The test plug-in in a configuration folder of the test's own, a page in
// a real view, and the host over the plug-in support.
class PluginHostTest : public ViewWindowTest {
 protected:
  // The order matters: the plug-in is copied and the folder mounted before LoadPluginModule
  // resolves the configuration path, which would otherwise lead to the program's own folder.
  void SetUp() override {
    configFolder_ = GetAppConfigurationFolder();
    std::filesystem::create_directories(scratch_ / "config/Plugins");
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_TEST_NP_PLUGIN), scratch_ / "config/Plugins/nptestplayer.so");
    pl::MountFolder(MountPoint(), scratch_ / "config");
    testModule_ = LoadPluginModule(configFolder_ + u"Plugins\\nptestplayer.so");
    ASSERT_NE(testModule_, nullptr);
    // The log lives inside the module, so it is cleared here to keep lines from an earlier test
    // out of this one's counts.
    reinterpret_cast<ResetFunc>(GetProcAddress(testModule_, "TestPluginReset"))();
    support_ = std::make_unique<PluginSupport>();
    // The host works through a plain pointer to the support object, so support_ has to outlive
    // host_.
    host_ = std::make_unique<PluginServices>(support_.get());
  }
  // Undoes SetUp in reverse: the windows close first, the host goes before the support it points
  // to, and the fixture's load of the module is dropped after both.
  void TearDown() override {
    CloseAll();
    host_.reset();
    support_.reset();
    FreeLibrary(testModule_);
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    // Puts back the program's own configuration mount, or passes an empty target when there was
    // none, so that later tests do not see the scratch folder.
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }
  // The configuration folder ends in a backslash, as SetUp's direct append of "Plugins" shows; the
  // mount point is the same path without it. The folder must not be empty, since pop_back needs a
  // character to remove.
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    point.pop_back();
    return point;
  }

  // The plug-in's text is copied into a string, so a result already taken does not change when the
  // plug-in logs more.
  std::string Log() const { return reinterpret_cast<LogFunc>(GetProcAddress(testModule_, "TestPluginLog"))(); }
  NPError AskForURL(const char* url, const char* target, void* notify) {
    return reinterpret_cast<GetURLFunc>(GetProcAddress(testModule_, "TestPluginGetURL"))(url, target, notify);
  }
  // Runs the queue's messages, the tasks through the scheduler; answers how
  // many task turns ran.
  int Pump(int limit = 1000) {
    // The limit counts messages of every kind, not only task turns, so a task that keeps posting
    // itself cannot hang the test.
    int turns = 0;
    MSG msg;
    while (limit-- > 0 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The scheduler is offered each message first and claims those that carry its tasks; the
      // others take the normal window route and do not add to the answer.
      if (PluginServices::Scheduler()->HandleMessage(&msg)) {
        ++turns;
        continue;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    return turns;
  }
  // The page with one EMBED of the test plug-in's type, opened in a view.
  CorvelView* OpenEmbedPage(const std::string& embed) {
    WritePage("plugin.html", "<html><head><title>Live</title></head><body><p>" + embed + "</p></body></html>");
    CorvelView* view = Open("plugin.html");
    // A plain pointer into the page's tree, for Play and CreateInstance to use. It stays null when
    // the page has no EMBED, and it must not be used once an edit has removed the run.
    if (view) embed_ = FindTag(view->GetCorvelDocument()->GetRootRun(), TAG_EMBED);
    return view;
  }
  // Searches depth first in document order, testing a child before its descendants. The starting
  // run itself is not tested.
  static ::Run* FindTag(::Run* under, int tag) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsTagged() && child->tag == tag) return child;
      if (::Run* found = FindTag(child, tag)) return found;
    }
    return nullptr;
  }
  CString PageURL() const { return doc_->GetBaseURL(); }
  // A file beside the page, as the page's own address names it.
  std::string SiteFileURL(const std::string& name) const { return pl::ToUtf8(PageURL().View()) + name; }
  // A running instance placed in the view at the rectangle.
  NetscapePlugin* Play(CorvelView* view, const RECT& r) {
    // Needs OpenEmbedPage to have set embed_. Start comes before SetWindow because the plug-in's
    // instance has to exist before it can be told of a window. The caller releases the instance
    // through the host.
    NetscapePlugin* instance = host_->CreateInstance(embed_, view->GetCorvelDocument()->GetBaseURL(), 0, 0);
    if (!instance || !instance->Start(view->m_hWnd)) return nullptr;
    instance->SetWindow(view->m_hWnd, r);
    return instance;
  }

  // Declared before the other members, so the folder's object is destroyed after them.
  pl::ScratchFolder scratch_{"plugin-host"};
  CString configFolder_;
  HMODULE testModule_ = nullptr;
  std::unique_ptr<PluginSupport> support_;
  std::unique_ptr<PluginServices> host_;
  ::Run* embed_ = nullptr;
};

// Builds an instance straight from an OBJECT run with two PARAMs and a nested EMBED, without a
// view or a loaded plug-in, to check how attributes are merged, encoded and turned into addresses.
TEST_F(PluginHostTest, TheRunsParametersBecomeTheArgumentsAndNameTheSource) {
  TestTree tree;
  ::Run* object = tree.Element(tree.Top(), TAG_OBJECT);
  object->SetAttribute(ATTR_WIDTH, u"200", nullptr);
  ::Run* param = tree.Element(object, TAG_PARAM);
  param->SetAttribute(ATTR_NAME, u"movie", nullptr);
  param->SetAttribute(ATTR_VALUE, u"first.qtp", nullptr);
  ::Run* vars = tree.Element(object, TAG_PARAM);
  vars->SetAttribute(ATTR_NAME, u"VyrelVars", nullptr);
  vars->SetAttribute(ATTR_VALUE, u"caf\u00e9", nullptr);
  ::Run* embed = tree.Element(object, TAG_EMBED);
  // One source covers three results: the space becomes %20 in the address, the query is dropped
  // from SourceURL but stays in the src argument, and the local path keeps a real space.
  embed->SetAttribute(ATTR_SRC, u"media/clip one.qtq?frame=2", nullptr);
  embed->SetAttribute(ATTR_ALT, u"caf\u00e9", nullptr);
  embed->SetAttribute(ATTR_WIDTH, u"300", nullptr);

  NetscapePlugin instance(object, host_.get(), u"file:///site/pages/", 0, 0);
  EXPECT_EQ(instance.SourceURL(), u"media/clip%20one.qtq") << "the later EMBED's source, without its query";
  EXPECT_EQ(instance.Extension(), u"qtq");
  CString expectedPath;
  FileURLToPath(u"file:///site/pages/media/clip one.qtq", expectedPath);
  EXPECT_EQ(instance.localPath, expectedPath);
  std::map<std::string, std::string> args;
  for (int i = 0; i < instance.argc; ++i) {
    std::string name = instance.argn[i];
    // Lower-casing the names lets the lookups below work whatever case the host passes; the cast
    // to unsigned char keeps tolower within its defined range.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    args[name] = instance.argv[i];
  }
  // Six attributes give five arguments because width occurs twice: the OBJECT's 200 is overwritten
  // by the EMBED's 300 instead of being listed again.
  EXPECT_EQ(instance.argc, 5) << "width, movie, vyrelvars, src, alt";
  EXPECT_EQ(args["width"], "300") << "a later value replaces an earlier one in its place";
  EXPECT_EQ(args["vyrelvars"], "caf\xC3\xA9") << "UTF-8";
  EXPECT_EQ(args["alt"], "caf\xE9") << "the system code page";
  EXPECT_EQ(args["src"], "media/clip%20one.qtq?frame=2");
  EXPECT_TRUE(instance.MatchesRun(object));
  // A change in a nested run is enough to end the match, so an instance made for width 300 is not
  // taken for a run that now says 301.
  embed->SetAttribute(ATTR_WIDTH, u"301", nullptr);
  EXPECT_FALSE(instance.MatchesRun(object));
}

// Follows two instances through creation, start, parking, reuse and release. The module is
// initialised once for both and shut down only when the last one is released.
TEST_F(PluginHostTest, InstancesShareOneInitialisedModuleAndAParkedOneComesBack) {
  ASSERT_TRUE(OpenEmbedPage("<embed src=\"movie.qtp\" width=\"100\" height=\"50\">"));
  NetscapePlugin* first = host_->CreateInstance(embed_, PageURL(), 0, 0);
  // Nothing has been parked yet, so an equal run still gets an instance of its own, and the shared
  // module's count rises to 2.
  NetscapePlugin* second = host_->CreateInstance(embed_, PageURL(), 0, 0);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->MimeType(), u"application/x-quillory-test");
  ASSERT_EQ(support_->Modules().size(), 1u);
  EXPECT_EQ(support_->Modules().front().refCount, 2);
  EXPECT_EQ(PluginLogLines(Log(), "initialize").size(), 1u);
  EXPECT_EQ(PluginLogLines(Log(), "initialize")[0],
            "initialize size=" + std::to_string(sizeof(NPNetscapeFuncs)) + " agent=Mozilla");
  ASSERT_TRUE(first->Start(nullptr));
  EXPECT_EQ(PluginLogLines(Log(), "new ").size(), 1u);
  // Scripts reach the plug-in's attributes through its bridge.
  ASSERT_TRUE(first->HasScriptBridge());
  // With no buffer the call answers only the length: "100" is 3 characters. The next call passes
  // room for 8 and gets the same answer along with the text.
  EXPECT_EQ(first->GetVariable(u"Width", nullptr, 0), 3);
  char16_t value[8] = {};
  EXPECT_EQ(first->GetVariable(u"width", value, 8), 3);
  EXPECT_EQ(CString(value), u"100");
  EXPECT_LT(first->GetVariable(u"unknown", value, 8), 0);
  EXPECT_GE(first->SetVariable(u"frame", u"7"), 0);
  EXPECT_EQ(first->GetVariable(u"frame", value, 8), 1);
  EXPECT_EQ(CString(value), u"7");
  // AddInstance parks the instance with the host; the next CreateInstance for a matching run hands
  // back the same pointer instead of building a new one.
  EXPECT_EQ(host_->AddInstance(first), 1);
  EXPECT_EQ(host_->CreateInstance(embed_, PageURL(), 0, 0), first) << "taken back for an equal run";
  // Start on an instance that is already running succeeds without calling the plug-in again, which
  // the unchanged count of "new " lines confirms.
  EXPECT_TRUE(first->Start(nullptr));
  EXPECT_EQ(PluginLogLines(Log(), "new ").size(), 1u) << "no second NPP_New";
  EXPECT_TRUE(host_->ReleaseInstance(first));
  // The second instance still holds the module here, so the shutdown line must not appear until
  // its release below.
  EXPECT_TRUE(PluginLogLines(Log(), "shutdown").empty());
  EXPECT_TRUE(host_->ReleaseInstance(second));
  EXPECT_EQ(PluginLogLines(Log(), "shutdown").size(), 1u);
  EXPECT_TRUE(support_->Modules().empty());
  EXPECT_EQ(NetscapePlugin::LiveCount(), 0);
}

TEST_F(PluginHostTest, APlayingPluginGetsAWindowItsSourceAndBordersAndGivesTheViewItsKeys) {
  CorvelView* view = OpenEmbedPage("<embed src=\"movie.qtp?loop=1\" width=\"100\" height=\"50\">");
  ASSERT_TRUE(view);
  // 70000 bytes take three writes: 32768, 32768 and 4464. The file has to exist before Play starts
  // the instance, because that is when its source is requested.
  std::ofstream(SitePath("movie.qtp"), std::ios::binary) << std::string(70000, 'm');
  NetscapePlugin* instance = Play(view, RECT{10, 20, 110, 70});
  ASSERT_TRUE(instance);
  HWND window = instance->GetWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(::GetParent(window), view->m_hWnd);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWLP_ID), static_cast<LONG_PTR>(kPluginWindowId));
  // The plug-in is told the size, not the corners: 110 - 10 by 70 - 20 gives 100x50.
  EXPECT_EQ(PluginLogLines(Log(), "setwindow"), std::vector<std::string>{"setwindow 100x50 window"});
  // Three turns deliver the chunks and a further one deletes the task, hence at least four.
  EXPECT_GE(Pump(), 4);
  const std::string url = SiteFileURL("movie.qtp");
  EXPECT_EQ(PluginLogLines(Log(), "newstream"),
            std::vector<std::string>{"newstream url=" + url + " end=70000 type=application/x-quillory-test"});
  EXPECT_EQ(PluginLogLines(Log(), "write").size(), 3u);
  EXPECT_EQ(PluginLogLines(Log(), "destroystream"), std::vector<std::string>{"destroystream reason=0"});

  instance->ShowBorders(true, false);
  int borders = 0;
  // The borders are child windows of the plug-in's window, so walking its children counts them.
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++borders;
  EXPECT_EQ(borders, kPluginBorderCount);
  // Shrinks the window to 18 - 10 by 28 - 20 before borders are asked for again; the ones made
  // earlier must go as well.
  instance->SetWindow(view->m_hWnd, RECT{10, 20, 18, 28});
  instance->ShowBorders(true, true);
  EXPECT_EQ(::GetWindow(window, GW_CHILD), nullptr) << "an 8 x 8 window gets no borders";

  // The view hears Delete and Backspace; the plug-in does not.
  RunRange range;
  // Delete acts on the view's selection, so the EMBED is selected first. Its removal from the page
  // then proves that a key sent to the plug-in's window reached the view.
  range.SetRunSpan(embed_, embed_);
  ASSERT_TRUE(view->SelectRunRange(range));
  ::SendMessageW(window, WM_KEYDOWN, VK_DELETE, 0);
  PumpUntilIdle();
  EXPECT_EQ(FindTag(view->GetCorvelDocument()->GetRootRun(), TAG_EMBED), nullptr);
  host_->ReleaseInstance(instance);
}

TEST_F(PluginHostTest, RequestsStreamFilesBesideThePageAndRefuseTheNetworkAndScripts) {
  CorvelView* view = OpenEmbedPage("<embed src=\"movie.qtp\" width=\"100\" height=\"50\">");
  ASSERT_TRUE(view);
  std::ofstream(SitePath("movie.qtp"), std::ios::binary) << "movie";
  std::filesystem::create_directories(SitePath("data"));
  std::ofstream(SitePath("data/big.bin"), std::ios::binary) << std::string(1 << 20, 'b');
  NetscapePlugin* instance = Play(view, RECT{0, 0, 100, 50});
  ASSERT_TRUE(instance);
  // Drains the stream of the page's own movie, so the turns counted below belong to the later
  // requests alone.
  Pump();
  EXPECT_EQ(AskForURL("http://example.org/a.qtp", nullptr, nullptr), NPERR_GENERIC_ERROR);
  // The upper-case scheme checks that the network refusal ignores case.
  EXPECT_EQ(AskForURL("FTP://example.org/a.qtp", nullptr, nullptr), NPERR_GENERIC_ERROR);
  EXPECT_EQ(AskForURL("javascript:1+1", nullptr, &embed_), NPERR_GENERIC_ERROR) << "an edited page runs no script";
  EXPECT_EQ(AskForURL("", nullptr, nullptr), NPERR_GENERIC_ERROR);
  // A request with a target answers success yet posts no task, which the zero turns of the next
  // Pump show.
  EXPECT_EQ(AskForURL("data/big.bin", "_blank", nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(Pump(), 0) << "a request for a window is ignored";

  // A 1-MiB file: one chunk of at most 32 KiB per posted message, with the
  // user interface's messages handled in between.
  ASSERT_EQ(AskForURL("data/big.bin", nullptr, &embed_), NPERR_NO_ERROR);
  const UINT kUserMessage = WM_APP + 7;
  int userMessagesSeen = 0;
  int turns = 0;
  MSG msg;
  // Pumps by hand instead of through Pump so that the order of messages can be seen. Apart from
  // the test's own message, everything in the queue must belong to the scheduler, or the assertion
  // below ends the test.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == kUserMessage) {
      ++userMessagesSeen;
      continue;
    }
    // A message the user interface queued while a chunk is delivered.
    if (turns == 1) ::PostMessageW(view->m_hWnd, kUserMessage, 0, 0);
    if (turns == 2) {
      EXPECT_EQ(userMessagesSeen, 1) << "handled before the next chunk";
    }
    ASSERT_TRUE(PluginServices::Scheduler()->HandleMessage(&msg));
    ++turns;
  }
  const std::vector<std::string> writes = PluginLogLines(Log(), "write");
  // The log also holds the write of the page's own movie, so only the last 32 lines are taken:
  // 1048576 / 32768 = 32.
  const std::vector<std::string> bigWrites(writes.end() - 32, writes.end());
  for (size_t i = 0; i < bigWrites.size(); ++i) {
    // The last field of each line is cut off, leaving offset and size; for i = 1 that is "write
    // 32768 32768".
    EXPECT_EQ(bigWrites[i].substr(0, bigWrites[i].rfind(' ')), "write " + std::to_string(i * 32768) + " 32768");
  }
  EXPECT_EQ(turns, 33) << "a turn for each chunk, and the turn that deletes the task";
  const std::vector<std::string> streams = PluginLogLines(Log(), "newstream");
  // The first stream is the movie's and the second the requested file's. The refused requests and
  // the one with a target opened none.
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[1],
            "newstream url=" + SiteFileURL("data/big.bin") + " end=1048576 type=application/x-quillory-test notify");
  host_->ReleaseInstance(instance);
}

TEST_F(PluginHostTest, AScriptResultStreamsWholeAndAStoppedInstanceAbortsItsStreams) {
  CorvelView* view = OpenEmbedPage("<embed src=\"movie.qtp\" width=\"100\" height=\"50\">");
  ASSERT_TRUE(view);
  NetscapePlugin* instance = Play(view, RECT{0, 0, 100, 50});
  ASSERT_TRUE(instance);
  Pump();
  // The accented letter arrives as a single byte, so the text is 1 + 40000 = 40001 bytes, written
  // as 32768 and 7233. In UTF-8 the second write would be 7234.
  const CString result = CString(u"\u00e9") + CString(std::u16string(40000, u'r').c_str());
  // Post takes the task over; the test neither keeps nor deletes it.
  PluginTaskScheduler::Post(new TaskJSResult(instance, u"javascript:result", result, &embed_));
  Pump();
  const std::vector<std::string> writes = PluginLogLines(Log(), "write");
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2].substr(0, 14), "write 0 32768 ");
  EXPECT_EQ(writes.back().substr(0, 17), "write 32768 7233 ");
  EXPECT_EQ(PluginLogLines(Log(), "destroystream").back(), "destroystream reason=0");

  // Stopped between two chunks: the stream ends as the user's break.
  PluginTaskScheduler::Post(new TaskJSResult(instance, u"javascript:result", result, &embed_));
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // Exactly one message is handled, so the first chunk has been written and the second is still
  // waiting when Stop is called.
  ASSERT_TRUE(PluginServices::Scheduler()->HandleMessage(&msg));
  EXPECT_TRUE(instance->Stop());
  EXPECT_EQ(PluginLogLines(Log(), "destroystream").back(), "destroystream reason=2");
  EXPECT_TRUE(instance->streams.empty());
  // Lets the scheduler finish with the aborted task's queued message before the instance is
  // released.
  Pump();
  host_->ReleaseInstance(instance);
}

// A plug-in stating a version below 4 refuses a movie of SWF version 4 or
// later with one message of its own; a movie it cannot open fails to start.
TEST_F(PluginHostTest, AnOldPluginRefusesANewerMovieWithOneMessage) {
  CorvelView* view =
      OpenEmbedPage("<embed src=\"clip.swf\" type=\"application/x-zandor-vyrel\" width=\"100\" height=\"50\">");
  ASSERT_TRUE(view);
  using SetVersionFunc = void (*)(uint32_t);
  auto setVersion = reinterpret_cast<SetVersionFunc>(GetProcAddress(testModule_, "TestPluginSetFileVersion"));
  ASSERT_TRUE(setVersion);
  // The messages' texts come from the program's resource library.
  struct ResourceScope {
    // Read while the object is constructed, before the next statement switches the handle, so the
    // destructor restores the former library even when an assertion leaves the test early.
    HINSTANCE former = AfxGetResourceHandle();
    ~ResourceScope() { AfxSetResourceHandle(former); }
  } resources;
  AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::GetProgramLocation().resources).c_str()));
  CString newer;
  newer.LoadString(9703);
  CString failed;
  failed.LoadString(9704);
  // An empty expected text would also match a message box without text, so both have to load
  // before the cases mean anything.
  ASSERT_FALSE(newer.IsEmpty());
  ASSERT_FALSE(failed.IsEmpty());
  struct Case {
    const char* name;
    // The major version is in the upper 16 bits: 0x00030007 states version 3 and 0x00090000
    // version 9.
    uint32_t version;
    int swf;  // the movie's SWF version; -1: no movie file
    bool starts;
    const CString* message;
  } cases[] = {
      {"old plug-in, newer movie", 0x00030007, 6, false, &newer},
      {"old plug-in, movie of its age", 0x00030007, 3, true, nullptr},
      {"current plug-in, newer movie", 0x00090000, 6, true, nullptr},
      {"old plug-in, no movie", 0x00030007, -1, false, &failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a movie; the last one depends on the previous case's file being
    // gone.
    std::filesystem::remove(SitePath("clip.swf"));
    // An SWF file begins with the signature FWS and one version byte, so the number is written as
    // a char and not as a digit. The temporary stream closes at the end of the statement, and the
    // file is complete before Start reads it.
    if (c.swf >= 0)
      std::ofstream(SitePath("clip.swf"), std::ios::binary) << "FWS" << static_cast<char>(c.swf) << "rest";
    setVersion(c.version);
    // Made anew for each case, so the count of boxes shown starts at zero.
    pl::ScriptedMessageBoxes boxes;
    NetscapePlugin* instance = host_->CreateInstance(embed_, PageURL(), 1, 0);
    ASSERT_TRUE(instance);
    // The log grows across the cases, so the check below compares with the count before Start. A
    // refusal must come before NPP_New and add no line.
    const size_t made = PluginLogLines(Log(), "new ").size();
    EXPECT_EQ(instance->Start(view->m_hWnd), c.starts);
    EXPECT_EQ(PluginLogLines(Log(), "new ").size(), made + (c.starts ? 1u : 0u));
    ASSERT_EQ(boxes.Shown().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(CString(boxes.Shown()[0].text.c_str()), *c.message);
    }
    host_->ReleaseInstance(instance);
  }
}

}  // namespace
