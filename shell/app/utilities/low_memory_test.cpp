// The low-memory warnings, with the memory figures read from the test and
// time on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr ULONGLONG kMiB = 1024 * 1024;

// Free physical memory and page file the test sets; with extended false the
// system "has no" extended reading and the basic one serves.
class TestMemory : public MemoryStatusSource {
 public:
  // Counts the calls so that a test can tell a remembered look-up from a repeated one. Returning
  // null sends the application to ReadBasic.
  GlobalMemoryStatusExFn LookUpExtended() override {
    ++lookUps;
    return extended ? &ReadExtended : nullptr;
  }
  void ReadBasic(MEMORYSTATUS& status) override {
    ++basicReads;
    status.dwAvailPhys = static_cast<SIZE_T>(freePhysical);
    status.dwAvailPageFile = static_cast<SIZE_T>(freePageFile);
  }
  // The look-up hands out a plain function pointer, which carries no object. The function is
  // therefore static, and so are the figures it reads; they outlive each test, which is why SetUp
  // sets them again.
  static BOOL ReadExtended(MEMORYSTATUSEX* status) {
    status->ullAvailPhys = freePhysical;
    status->ullAvailPageFile = freePageFile;
    return TRUE;
  }

  static inline ULONGLONG freePhysical = 512 * kMiB;
  static inline ULONGLONG freePageFile = 512 * kMiB;
  bool extended = true;
  int lookUps = 0;
  int basicReads = 0;
};

// Stands in for the application's services: it records what would be shown or opened and returns
// at once, so no test waits for a user.
class RecordingDialogs : public AppServices {
 public:
  int ShowWarningDialog(UINT nameId, UINT messageId, int value) override {
    warnings.push_back({nameId, messageId, value});
    return warningAnswer;
  }
  int ShowOptionalDialog(UINT nameId, UINT messageId, int value, BOOL remember) override {
    notices.push_back({nameId, messageId, value});
    EXPECT_TRUE(remember);
    // Plays the user ticking "do not show again" by writing the value that
    // ScheduleLowMemoryWarning reads. The name here must match the text of string resource 2104,
    // or the choice goes unnoticed.
    if (doNotShowAgain) GetCorvelApp()->WriteProfileString(u"Optional Dialog Windows", u"Low Memory Warning", u"TRUE");
    return IDOK;
  }
  void OpenDocumentFromPath(const CString& path) override { opened.push_back(path); }

  struct Shown {
    UINT nameId;
    UINT messageId;
    int value;
  };
  std::vector<Shown> warnings;
  std::vector<Shown> notices;
  std::vector<CString> opened;
  int warningAnswer = IDOK;
  bool doNotShowAgain = false;
};

// Gives each test a fresh application with recorded dialogs, settable memory figures, a virtual
// clock and a registry in a scratch folder. Memory starts plentiful, at 512 MiB of each kind, so a
// test has to lower it before any warning can come.
class LowMemoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application loads the warnings' names from string resources, so the library is installed
    // for the whole suite and the earlier handle put back afterwards.
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  }
  static void TearDownTestSuite() { AfxSetResourceHandle(previousResources_); }
  void SetUp() override {
    // Set before the registry key is chosen, so that the profile values these tests write land in
    // the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    app_.m_pszProfileName = u"Quillory 3";
    app_.SetRegistryKey(u"Orvanel");
    app_.SetServices(&dialogs_);
    app_.SetMemoryStatusSource(&memory_);
    TestMemory::freePhysical = 512 * kMiB;
    TestMemory::freePageFile = 512 * kMiB;
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // The framework's idle calls of one period without a message: counts
  // 0, 1, ... while the application asks for more (at most limit calls).
  void IdlePeriod(LONG limit = 6000) {
    // Each call starts again at 0, as after a message. The default of 6000 gets past the 5000 idle
    // calls the warning waits for, while a limit of 4999 ends at count 4998.
    for (LONG count = 0; count < limit; ++count) {
      if (!app_.OnIdle(count)) return;
    }
  }
  void MemoryGetsLow() {
    // Together 1,572,863 bytes, below the 2 MiB threshold but not zero.
    TestMemory::freePhysical = 1 * kMiB;
    TestMemory::freePageFile = 512 * 1024 - 1;
  }

  static inline HINSTANCE previousResources_ = nullptr;
  // Members are built in this order and destroyed in reverse, so the folder, clock, memory source
  // and dialogs exist before the application and outlast it.
  pl::ScratchFolder scratch_{"low-memory"};
  pl::VirtualClock clock_;
  TestMemory memory_;
  RecordingDialogs dialogs_;
  CorvelApp app_;
};

TEST_F(LowMemoryTest, TheTestAddsFreePhysicalMemoryAndPageFileAgainstTheThreshold) {
  struct Case {
    bool extended;
    ULONGLONG physical;
    ULONGLONG pageFile;
    BOOL low;
  };
  const Case cases[] = {
      {true, 1 * kMiB, 1 * kMiB, FALSE},  // exactly 2 MiB is not below it
      {true, 1 * kMiB, 1 * kMiB - 1, TRUE},  {true, 0, 0, TRUE},
      {true, 5000 * kMiB, 0, FALSE},          // past 32 bits in the extended record
      {false, 1 * kMiB, 1 * kMiB - 1, TRUE},  // the basic reading when there is no extended one
      {false, 3 * kMiB, 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.physical << "+" << c.pageFile << (c.extended ? " ext" : " basic"));
    memory_.extended = c.extended;
    // Setting the source again has to bring a new look-up, since IsMemoryLow otherwise keeps the
    // first result and the basic cases would go on using the extended reading.
    app_.SetMemoryStatusSource(&memory_);
    TestMemory::freePhysical = c.physical;
    TestMemory::freePageFile = c.pageFile;
    EXPECT_EQ(app_.IsMemoryLow(), c.low);
    EXPECT_EQ(app_.memoryStatus.ullAvailPhys, c.physical);
    if (!c.extended) {
      // The basic record has no figure for extended virtual memory, so the test expects the
      // ordinary virtual figure in its place.
      EXPECT_EQ(app_.memoryStatus.ullAvailExtendedVirtual, app_.memoryStatus.ullAvailVirtual);
    }
  }
  // The last case had no extended reading, so what must be remembered here is a null result.
  const int lookUps = memory_.lookUps;
  app_.IsMemoryLow();
  EXPECT_EQ(memory_.lookUps, lookUps) << "the look-up is remembered, also when it found nothing";
}

TEST_F(LowMemoryTest, LowMemoryWhilePaintingWarnsOnceAfterALongIdleAndNotAgainForTwoMinutes) {
  MemoryGetsLow();
  // The first check registers the idle handler; the other nine find the warning pending and add
  // nothing.
  for (int paint = 0; paint < 10; ++paint) app_.CheckLowMemory();
  EXPECT_TRUE(app_.lowMemoryWarningPending);
  ASSERT_NE(app_.lowMemoryNode, nullptr);

  // A message breaks the idle period before 5000 calls: no warning yet.
  IdlePeriod(4999);
  EXPECT_TRUE(dialogs_.notices.empty());
  // Counting restarts at 0, and the handler fires when the count reaches 5000.
  IdlePeriod();
  ASSERT_EQ(dialogs_.notices.size(), 1u) << "one warning for all those paints";
  EXPECT_EQ(dialogs_.notices[0].nameId, 2104u);
  EXPECT_EQ(dialogs_.notices[0].messageId, 15809u);
  EXPECT_EQ(dialogs_.notices[0].value, 602);
  EXPECT_FALSE(app_.lowMemoryWarningPending);
  EXPECT_EQ(app_.lowMemoryNode, nullptr);

  // One millisecond short of the re-arm time, the signed difference is -1 and the check is
  // refused. Two more make it +1; at exactly 120000 it would be 0, which is still not past.
  pl::VirtualClock::AdvanceTime(119999);
  app_.CheckLowMemory();
  IdlePeriod();
  EXPECT_EQ(dialogs_.notices.size(), 1u) << "none within 120 s of the last";
  pl::VirtualClock::AdvanceTime(2);
  app_.CheckLowMemory();
  IdlePeriod();
  EXPECT_EQ(dialogs_.notices.size(), 2u);
}

TEST_F(LowMemoryTest, DoNotShowAgainStopsTheWarningsUntilTheNextStart) {
  MemoryGetsLow();
  dialogs_.doNotShowAgain = true;
  app_.CheckLowMemory();
  IdlePeriod();
  ASSERT_EQ(dialogs_.notices.size(), 1u);
  // Ten minutes is well beyond the re-arm time, so only the stored choice can hold the warning
  // back.
  pl::VirtualClock::AdvanceTime(600000);
  app_.CheckLowMemory();
  EXPECT_FALSE(app_.lowMemoryWarningPending);
  IdlePeriod();
  EXPECT_EQ(dialogs_.notices.size(), 1u);

  // The next start shows it again.
  app_.PrepareLowMemoryWarnings();
  app_.CheckLowMemory();
  IdlePeriod();
  EXPECT_EQ(dialogs_.notices.size(), 2u);
  // The preparation resets the open warning's entry as well, though this test never showed that
  // dialog.
  EXPECT_EQ(app_.GetProfileString(u"Optional Dialog Windows", u"Low Memory Open Warning", u"unset"), u"FALSE");
}

TEST_F(LowMemoryTest, TheThresholdComesFromThePreferencesWithADefaultWrittenThere) {
  // The scratch registry holds no value yet, so this call takes the default and writes it, as the
  // next two checks show.
  app_.LoadLowMemoryThreshold();
  EXPECT_EQ(app_.lowMemoryThreshold, 2048u * 1024);
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Low Memory Warning Threshold in KBytes", -1), 2048);

  app_.WriteProfileInt(u"General Preferences", u"Low Memory Warning Threshold in KBytes", 100000);
  app_.LoadLowMemoryThreshold();
  EXPECT_EQ(app_.lowMemoryThreshold, 100000u * 1024);
  // 90 MiB is 94,371,840 bytes, below the new threshold of 102,400,000 but far above the default,
  // so the result depends on the loaded value.
  TestMemory::freePhysical = 90 * kMiB;
  TestMemory::freePageFile = 0;
  EXPECT_TRUE(app_.IsMemoryLow());
}

TEST_F(LowMemoryTest, OpeningUnderLowMemoryAsksFirstAndCancelOpensNothing) {
  // The recording service only notes the path and creates no document, so the result is null even
  // when opening goes ahead. The list of opened paths at the end is what tells a cancelled open
  // from one that went through.
  EXPECT_EQ(app_.OpenDocumentFile(u"C:\\site\\a.htm"), nullptr) << "no template holds the page";
  EXPECT_TRUE(dialogs_.warnings.empty()) << "enough memory: no question";
  MemoryGetsLow();
  dialogs_.warningAnswer = IDCANCEL;
  EXPECT_EQ(app_.OpenDocumentFile(u"C:\\site\\b.htm"), nullptr);
  ASSERT_EQ(dialogs_.warnings.size(), 1u);
  EXPECT_EQ(dialogs_.warnings[0].nameId, 2102u);
  EXPECT_EQ(dialogs_.warnings[0].messageId, 15810u);
  EXPECT_EQ(dialogs_.warnings[0].value, 601);
  dialogs_.warningAnswer = IDOK;
  app_.OpenDocumentFile(u"C:\\site\\c.htm");
  EXPECT_EQ(dialogs_.opened, (std::vector<CString>{u"C:\\site\\a.htm", u"C:\\site\\c.htm"}));
}

TEST_F(LowMemoryTest, TheFirstWarningDoesNotWaitForTheTickCountToPassHalfItsRange) {
  // Against a mark of 0, the signed difference for such a tick count is negative and would read as
  // not yet past. The warning is scheduled only because TickIsPast treats 0 as no mark.
  pl::VirtualClock::AdvanceTime(0x90000000ULL);  // a tick count past 2^31
  MemoryGetsLow();
  app_.CheckLowMemory();
  EXPECT_TRUE(app_.lowMemoryWarningPending);
}

TEST_F(LowMemoryTest, ThePoolCallbackChecksAndAnswersOne) {
  MemoryGetsLow();
  // The callback takes no argument and finds the application through GetCorvelApp, so the pending
  // flag shows that it reached this fixture's object.
  EXPECT_EQ(LowMemoryPoolCallback(), 1);
  EXPECT_TRUE(app_.lowMemoryWarningPending);
}

}  // namespace
