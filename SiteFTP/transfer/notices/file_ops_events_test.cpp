/*
 * Exercises the announcements with listeners that log the runtime class and operation number of
 * what they hear. The first test has no listener and shows that a send drops an old veto. The
 * second has two listeners on one shared log, so an announcement heard by both leaves two equal
 * entries and one that is stopped leaves a single entry. A replaceable hook checks the fields of
 * the event in flight.
 */
#include "SiteFTP/transfer/notices/file_ops_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

// "class operation" per announcement heard, and the answer given.
class HeardOps : public FileOpsListener {
 public:
  // Registers at construction, so a later instance is the newer listener. The log is held by
  // reference and must outlive the listener.
  explicit HeardOps(std::vector<std::string>& log) : log_(log) { ListenTo(&FileOpsManager::Listeners()); }
  int ListenToMessage(FileOpsEvent* event, const int* operation) override {
    // The name comes from the event's dynamic class, so the log tells a CreateFileOpsEvent from a
    // plain FileOpsEvent although both arrive through the base pointer.
    log_.push_back(std::string(event->GetRuntimeClass()->m_lpszClassName) + " " + std::to_string(*operation));
    lastPaths = event->paths;
    if (onEvent) onEvent(*event, *operation);
    // The hook has already run here, so a listener can both set the cancelled flag and end the
    // broadcast in one call.
    return answer;
  }
  int answer = 0;
  std::vector<CString> lastPaths;
  std::function<void(FileOpsEvent&, int)> onEvent;

 private:
  std::vector<std::string>& log_;
};

TEST(FileOpsEvents, WithoutListenersNothingIsVetoed) {
  FileOpsManager manager;
  // A veto is planted before each send; without it the check below would pass even if the send
  // never touched the flag.
  FileOpsManager::SetCancelled(true);
  manager.NotifyCreating(CString(), CString(), CString(u"C:\\page.htm"), 0, kFileOpsDocument, nullptr);
  EXPECT_FALSE(FileOpsManager::IsCancelled());
  FileOpsManager::SetCancelled(true);
  manager.NotifySaved(CString(u"C:\\page.htm"), kFileOpsDocument, nullptr);
  EXPECT_FALSE(FileOpsManager::IsCancelled());
}

TEST(FileOpsEvents, EachSenderCarriesItsOwnFields) {
  std::vector<std::string> log;
  HeardOps older(log);
  HeardOps newer(log);
  FileOpsManager manager;

  newer.onEvent = [](FileOpsEvent& event, int) {
    auto* created = dynamic_cast<CreateFileOpsEvent*>(&event);
    // ASSERT_NE returns from the lambda only, which is enough to keep the lines below from using a
    // null pointer; the test itself goes on.
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->paths, std::vector<CString>{CString(u"/www/new.htm")});
    EXPECT_EQ(created->firstText, CString(u"text a"));
    EXPECT_EQ(created->secondText, CString(u"C:\\tmp\\new.htm"));
    EXPECT_EQ(event.GetSecondText(), CString(u"C:\\tmp\\new.htm")) << "read through the base";
    EXPECT_EQ(created->number, 9);
    EXPECT_EQ(created->itemKind, kFileOpsServerFile);
  };
  manager.NotifyCreated(CString(u"/www/new.htm"), CString(u"C:\\tmp\\new.htm"), CString(u"text a"), 9,
                        kFileOpsServerFile, nullptr);

  newer.onEvent = [](FileOpsEvent& event, int) {
    auto* saved = dynamic_cast<FileSaveAsOpsEvent*>(&event);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->paths.empty());
    EXPECT_EQ(saved->oldPath, CString(u"C:\\a.htm"));
    EXPECT_EQ(saved->newPath, CString(u"C:\\b.htm"));
    EXPECT_TRUE(event.GetSecondText().IsEmpty()) << "only the events with two texts have a second";
  };
  manager.NotifySavedAs(CString(u"C:\\a.htm"), CString(u"C:\\b.htm"), kFileOpsDocument, nullptr);

  newer.onEvent = [](FileOpsEvent& event, int) {
    auto* copied = dynamic_cast<FileCopyOfOpsEvent*>(&event);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->paths.empty());
    EXPECT_EQ(copied->firstPath, CString(u"C:\\a.htm"));
    EXPECT_EQ(copied->secondPath, CString(u"C:\\Copy of a.htm"));
  };
  manager.NotifyCopied(CString(u"C:\\a.htm"), CString(u"C:\\Copy of a.htm"), kFileOpsLocalFile, nullptr);
  // The last hook expects a FileCopyOfOpsEvent and would fail on the plain event that NotifySaved
  // sends.
  newer.onEvent = nullptr;
  manager.NotifySaved(CString(u"C:\\a.htm"), kFileOpsDocument, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"CreateFileOpsEvent 5", "CreateFileOpsEvent 5", "FileSaveAsOpsEvent 7",
                                           "FileSaveAsOpsEvent 7", "FileCopyOfOpsEvent 12", "FileCopyOfOpsEvent 12",
                                           "FileOpsEvent 6", "FileOpsEvent 6"}));
  EXPECT_EQ(newer.lastPaths, std::vector<CString>{CString(u"C:\\a.htm")});

  // A veto, and an answer that keeps the older listener from hearing.
  log.clear();
  // The newer listener is asked first, so its answer of 1 leaves one log entry where the earlier
  // sends left two.
  newer.answer = 1;
  newer.onEvent = [](FileOpsEvent&, int operation) {
    if (operation == kFileOpCreating) FileOpsManager::SetCancelled(true);
  };
  manager.NotifyCreating(CString(), CString(), CString(u"C:\\page.htm"), 0, kFileOpsDocument, nullptr);
  EXPECT_TRUE(FileOpsManager::IsCancelled());
  EXPECT_EQ(log, (std::vector<std::string>{"CreateFileOpsEvent 4"}));
}

}  // namespace
