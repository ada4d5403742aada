// The application's notifications, data folders, stop-watches, message
// pump, test marker, tag specifications and design-note lists, on real
// files, the real registry and the real message queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "engine/markup/tags/tag_specification_reader.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/utilities/design_note_lists.h"
#include "shell/app/utilities/live_data_params.h"
#include "shell/app/utilities/message_pump.h"
#include "shell/app/utilities/stop_watches.h"

namespace {

// Callbacks and service hooks append to this one log, so a test can compare their order across
// both. SetUp empties it for each test.
std::vector<std::string> events;

// Logs its name, the cookie, whether a path came along, and the sum of the two numbers. Cookie 3
// with a path and the values 4 and 5 gives "a 3 path 9".
class NamedCallback : public AppCallback {
 public:
  explicit NamedCallback(std::string name) : name_(std::move(name)) {}
  void Notify(const AppNotification& notification, void* cookie) override {
    events.push_back(name_ + " " + std::to_string(reinterpret_cast<intptr_t>(cookie)) + " " +
                     std::string(notification.path.IsEmpty() ? "-" : "path") + " " +
                     std::to_string(notification.first + notification.second));
  }

 private:
  std::string name_;
};

// Writes to the same log as the callbacks, which is how the test sees that these hooks run after
// them.
class RecordingFrames : public AppServices {
 public:
  void FramesetDocumentSaved(CZCorvelDoc*, const CString&) override { events.push_back("frameset hook"); }
  void RefreshFrames() override { events.push_back("frames refreshed"); }
};

// Gives each test its own CorvelApp with recording services. The resource library is loaded once
// for the suite, since messages and names come from its strings, and the earlier handle is put
// back at the end.
class AppUtilitiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  }
  static void TearDownTestSuite() { AfxSetResourceHandle(previousResources_); }
  void SetUp() override {
    events.clear();
    app_.SetServices(&frames_);
  }
  // Test mode is the whole process's: later tests' dialogs would answer unseen.
  void TearDown() override { app_.SetAutomatedTest(FALSE); }

  static inline HINSTANCE previousResources_ = nullptr;
  pl::ScratchFolder scratch_{"app-utilities"};
  // Declared before app_ and therefore destroyed after it, so the application does not outlive the
  // services it was given.
  RecordingFrames frames_;
  CorvelApp app_;
};

TEST_F(AppUtilitiesTest, CallbacksRunNewestFirstAndTheSaveReachesFramesetsAndFramesAfterThem) {
  NamedCallback a("a"), b("b");
  app_.AddDocumentSavedCallback(&a, reinterpret_cast<void*>(1));
  app_.AddDocumentSavedCallback(&b, reinterpret_cast<void*>(2));
  // The same callback is registered a second time with another cookie; both pairs are kept and
  // called separately.
  app_.AddDocumentSavedCallback(&a, reinterpret_cast<void*>(3));
  app_.NotifyDocumentSaved(nullptr, u"C:\\p.htm", u"text", 4, 5);
  EXPECT_EQ(events,
            (std::vector<std::string>{"a 3 path 9", "b 2 path 9", "a 1 path 9", "frameset hook", "frames refreshed"}));

  // Removal returns the index the pair had. The list a, b, a loses its last a at 2, then the first
  // at 0; a third attempt finds none and returns -1, and b has by then moved to 0.
  EXPECT_EQ(app_.RemoveDocumentSavedCallback(&a), 2) << "the last pair of that callback";
  EXPECT_EQ(app_.RemoveDocumentSavedCallback(&a), 0);
  EXPECT_EQ(app_.RemoveDocumentSavedCallback(&a), -1);
  EXPECT_EQ(app_.RemoveDocumentSavedCallback(&b), 0);

  events.clear();
  app_.AddViewClosingCallback(&a, reinterpret_cast<void*>(7));
  app_.AddViewClosingCallback(&b, reinterpret_cast<void*>(8));
  app_.NotifyViewClosing(&a);
  // This notification carries no path and leaves both numbers at 0, hence the dash and the zero.
  EXPECT_EQ(events, (std::vector<std::string>{"b 8 - 0", "a 7 - 0"}));
  EXPECT_EQ(app_.RemoveViewClosingCallback(&b), 1);
  events.clear();
  // Callback a is still registered for closing views, so an empty log also shows that the two
  // lists are separate.
  app_.NotifyDocumentOpened(nullptr);
  EXPECT_TRUE(events.empty()) << "nothing listens to opened documents";
}

// Sets a variable for the length of a scope, then restores the old value, or unsets it if there
// was none. Two objects for the same variable nest correctly because they are destroyed in reverse
// order. Only the name's pointer is kept, so the name must outlive the object; a literal does.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) saved_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string saved_;
  // Tells a variable that was unset from one that was set to an empty string.
  bool had_ = false;
};

TEST_F(AppUtilitiesTest, TheUserDataFolderIsMadeOnFirstUseUnderTheDataHome) {
  EnvironmentVariable dataHome("XDG_DATA_HOME", scratch_ / "data");
  EnvironmentVariable configHome("XDG_CONFIG_HOME", scratch_ / "config");
  const std::string expected = scratch_ / "data/Orvanel/Quillory 3/Configuration";
  // The folder must be absent beforehand, or its existence later would not show that the call made
  // it.
  ASSERT_FALSE(std::filesystem::exists(expected));

  CString folder;
  EXPECT_TRUE(app_.GetUserDataFolder(folder));
  EXPECT_EQ(std::u16string(folder.GetString()), pl::FromNative(expected) + u"\\");
  EXPECT_TRUE(std::filesystem::is_directory(expected));

  // The all-users folder: the all-users profile (which this system's shell
  // does not have) and the last part of the user's application data.
  CString allUsers;
  // The profile part is empty here, so the result starts directly with the backslash and "data",
  // the last part of the data home set above.
  EXPECT_TRUE(app_.GetAllUsersDataFolder(allUsers));
  EXPECT_EQ(allUsers, u"\\data\\Orvanel\\Quillory 3\\Configuration\\");

  // Cached: a later data home changes nothing, and the foundation asks here.
  EnvironmentVariable later("XDG_DATA_HOME", scratch_ / "elsewhere");
  CString again;
  ASSERT_TRUE(NeighbourGetUserDataFolder(again));
  EXPECT_EQ(again, folder);
}

// EndStopWatch returns how often that id has been started so far, or 0 when it is not running. The
// count survives a stop: 258 gives 1 after its first start and 2 after its second.
TEST_F(AppUtilitiesTest, StopWatchesShareBucketsButAreToldApartByTheirId) {
  EXPECT_EQ(EndStopWatch(1000), 0) << "never started";
  StartStopWatch(3, u"three");
  StartStopWatch(258, u"two hundred fifty-eight");
  EXPECT_EQ(EndStopWatch(258), 1);
  EXPECT_EQ(EndStopWatch(258), 0) << "no longer running";
  StartStopWatch(258, nullptr);
  EXPECT_EQ(EndStopWatch(258), 2);
  EXPECT_EQ(EndStopWatch(3), 1) << "id 3 kept its own count in the same bucket";
  // Id 3 already counts one start from above; these two bring it to 3, although the first of them
  // is never ended explicitly.
  StartStopWatch(3, nullptr);
  StartStopWatch(3, nullptr);  // a running watch is stopped first
  EXPECT_EQ(EndStopWatch(3), 3);
}

class CountingIdle : public IdleHandler {
 public:
  BOOL OnIdle(LONG) override {
    ++calls;
    return FALSE;
  }
  int calls = 0;
};

// Idle work runs only when more than the interval has passed since the last stamp, and quitting is
// reported through the return value.
TEST_F(AppUtilitiesTest, PumpingRunsIdleWorkAtMostOncePerIntervalAndReportsQuit) {
  // Time moves by AdvanceTime here, so the limits can be tested to the millisecond without
  // waiting.
  pl::VirtualClock clock;
  CountingIdle idle;
  IdleNode* node = nullptr;
  ASSERT_EQ(app_.AddIdleHandler(&idle, 0, &node), S_OK);

  EXPECT_FALSE(PumpWaitingMessages(TRUE, 500));  // stamps the first pass
  EXPECT_EQ(idle.calls, 0);
  struct Step {
    ULONGLONG advanceMs;
    int calls;
  };
  // Counting from the stamp, 499 ms is too early and 501 ms runs the handler once, restarting the
  // interval. Then 250 and 250 reach exactly 500, which is not enough, and 1 more makes the second
  // call. The long gap of 10000 ms brings one call, not one for each interval missed.
  const Step steps[] = {{499, 0}, {2, 1}, {0, 1}, {250, 1}, {250, 1}, {1, 2}, {10000, 3}};
  for (const Step& step : steps) {
    pl::VirtualClock::AdvanceTime(step.advanceMs);
    EXPECT_FALSE(PumpWaitingMessages(TRUE, 500));
    EXPECT_EQ(idle.calls, step.calls) << "after " << step.advanceMs;
  }
  // More than an interval has passed, so only the FALSE argument can be what holds the handler
  // back.
  pl::VirtualClock::AdvanceTime(1000);
  EXPECT_FALSE(PumpWaitingMessages(FALSE, 500));
  EXPECT_EQ(idle.calls, 3) << "without runIdle only messages are pumped";

  ::PostQuitMessage(0);
  EXPECT_TRUE(PumpWaitingMessages(TRUE, 500));
  MSG msg;
  // Taking the message out also keeps it from ending a later test's message loop on this thread.
  ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left to the loop";
  // The handler is a local object, so it has to leave the application's list before it goes out of
  // scope.
  app_.RemoveIdleHandler(node);
}

TEST_F(AppUtilitiesTest, TheFinishedMarkerIsWrittenOnlyInAutomatedTestMode) {
  // The user's copy of the configuration folder takes the marker.
  app_.userDataFolder = CString(pl::FromNative(scratch_.path())) + u"\\";
  const CString marker = GetConfigurationSubfolder(u"RUV_output") + u"app_finished";
  ::DeleteFile(marker);
  // Tests for the file by opening it for reading, and closes it again so that the probe does not
  // hold the marker open.
  auto exists = [&] {
    ConfigFile probe;
    const BOOL opened = probe.Open(marker, CFile::modeRead);
    if (opened) probe.Close();
    return opened;
  };
  // The first call comes with test mode off and must write nothing; the same call after switching
  // it on makes the file.
  app_.WriteTestFinishedMarker();
  EXPECT_FALSE(exists());
  app_.SetAutomatedTest(TRUE);
  app_.WriteTestFinishedMarker();
  EXPECT_TRUE(exists());
  ::DeleteFile(marker);
}

TEST_F(AppUtilitiesTest, ABrokenTagSpecificationIsShownAndStartUpGoesOn) {
  // Collects the message boxes raised while it is in scope, so the test can read their text and
  // type.
  pl::ScriptedMessageBoxes boxes;
  const std::u16string program = pl::FromNative(scratch_.path()) + u"\\";
  app_.LoadThirdPartyTags(program.c_str());
  ASSERT_EQ(boxes.Shown().size(), 1u) << "a folder that is not there";
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(boxes.Shown()[0].text.rfind(u"The third-party tag folder ", 0), 0u);
  EXPECT_EQ(boxes.Shown()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));

  // The tagspec tag lacks its closing bracket, so the file is not well-formed XML.
  scratch_.Write("Configuration/ThirdPartyTags/broken.xml", "<tagspecs><tagspec tag_name=\"x\" </tagspecs>");
  app_.LoadThirdPartyTags(program.c_str());
  // The list of boxes grows over both loads: one for the missing folder and one for the broken
  // file.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text.rfind(u"The third-party tag file ", 0), 0u);
  EXPECT_NE(boxes.Shown()[1].text.find(u"broken.xml"), std::u16string::npos);
  UnloadThirdPartyTags();
}

// Runs the list functions against the built-in notes library with a real page in the scratch
// folder. The binding is shared by the process, so the previous one is saved and put back.
class DesignNoteListsTest : public AppUtilitiesTest {
 protected:
  void SetUp() override {
    AppUtilitiesTest::SetUp();
    saved_ = BoundNotesLibrary();
    BindBuiltInNotesLibrary();
    scratch_.Write("site/page.htm", "<html></html>");
    page_ = pl::FromNative(scratch_ / "site/page.htm").c_str();
  }
  void TearDown() override {
    // Cached notes belong to this test's page, so they are dropped before the earlier library is
    // bound again.
    NotesCacheClear();
    BoundNotesLibrary() = saved_;
  }
  std::vector<CString> Read(const CString& page) {
    CStringArray list;
    // Put in beforehand so that a read which fails to empty the list shows up as one item too
    // many.
    list.Add(u"stale");
    ReadDesignNoteStringList(page, list, kLiveDataCountKey, kLiveDataItemKeyFormat);
    return std::vector<CString>(list.GetData(), list.GetData() + list.GetSize());
  }

  NotesLibraryEntryPoints saved_;
  CString page_;
};

TEST_F(DesignNoteListsTest, ListsReadBackInOrderAndEmptyListsStoreACountOfZero) {
  EXPECT_EQ(Read(page_).size(), 0u) << "a file without the count note";

  CStringArray three;
  three.Add(u"id=1");
  // An empty item in the middle must keep its place and not shorten the list or end the read.
  three.Add(u"");
  three.Add(u"name=a b");
  WriteDesignNoteStringList(three, kLiveDataItemKeyFormat, page_, kLiveDataCountKey);
  NotesCacheClear();  // read from the file, not the cache
  std::vector<CString> back = Read(page_);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0], u"id=1");
  EXPECT_EQ(back[1], u"");
  EXPECT_EQ(back[2], u"name=a b");
  CString item;
  EXPECT_TRUE(NotesCacheGetNote(page_, u"VX_LiveData_param2", item));

  // An empty list writes a count of 0 but does not remove the items. The count alone decides how
  // many are read, so the leftovers do no harm.
  WriteDesignNoteStringList(CStringArray(), kLiveDataItemKeyFormat, page_, kLiveDataCountKey);
  NotesCacheClear();
  CString count;
  ASSERT_TRUE(NotesCacheGetNote(page_, u"VX_LiveData_params", count));
  EXPECT_EQ(count, u"0");
  EXPECT_EQ(Read(page_).size(), 0u);
  EXPECT_TRUE(NotesCacheGetNote(page_, u"VX_LiveData_param2", item)) << "older items are left";

  // A count that is not a number reads as none.
  NotesCacheSetNote(page_, u"VX_LiveData_params", u"many");
  EXPECT_EQ(Read(page_).size(), 0u);
}

TEST_F(DesignNoteListsTest, LiveDataParamsFollowTheirPagesSavesAndLeaveWithIt) {
  // Not a document, only a distinct address to tell one page from another; it must not be
  // dereferenced.
  CZCorvelDoc* const page = reinterpret_cast<CZCorvelDoc*>(&saved_);
  {
    LiveDataParams params(page);
    params.params.Add(u"q=1");
    // The null document does not match the page the holder was made for, so nothing is written.
    app_.NotifyDocumentSaved(nullptr, page_, u"", 0, 0);
    EXPECT_EQ(Read(page_).size(), 0u) << "another page's save";
    app_.NotifyDocumentSaved(page, page_, u"", 0, 0);
    ASSERT_EQ(Read(page_).size(), 1u);
    // A holder without a page, used to show that Load alone brings the list back.
    LiveDataParams loaded(nullptr);
    loaded.Load(page_);
    ASSERT_EQ(loaded.params.GetSize(), 1);
    EXPECT_EQ(loaded.params[0], u"q=1");
  }
  // Removal returns the former index, so 0 means the marker stands alone. A holder still
  // registered would have come before it and made the index 1.
  NamedCallback marker("m");
  app_.AddDocumentSavedCallback(&marker, nullptr);
  EXPECT_EQ(app_.RemoveDocumentSavedCallback(&marker), 0) << "both holders removed themselves";
}

}  // namespace
