// What the tests of puts and undone check-outs share: file times and
// attributes set and read on the real disk, a folder's names, a recorder of
// the warning about names beyond ASCII, and a folder site with check-in.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "foundation/files/file_times.h"

namespace put_testing {

using namespace step_testing;

constexpr int64_t kPutServerSeconds = 1700000000;

// The lock a check-out by the tests' own user leaves on the server.
inline const std::string kOwnLock = "Ann (ann)||ann@example.test";

inline void SetFileSeconds(const std::string& path, int64_t seconds) {
  const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

inline int64_t FileSeconds(const std::string& path) {
  FILETIME time{};
  GetFileTimesAndSize(agent_testing::Wide(path), nullptr, nullptr, &time, nullptr);
  return FileTimeAsSeconds(time);
}

inline bool IsFileReadOnly(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

inline void MakeFileReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
}

// Sorted names of a folder's entries.
inline std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class RecordedNameWarning : public NameWarning {
 public:
  RecordedNameWarning() : former_(SetNameWarning(this)) {}
  ~RecordedNameWarning() override { SetNameWarning(former_); }
  void Show(int dialogId, const CString& title, const CString& text) override {
    shown.push_back(std::to_string(dialogId) + " " + pl::ToUtf8(title) + ": " + pl::ToUtf8(text));
  }
  std::vector<std::string> shown;

 private:
  NameWarning* former_;
};

// A check-in folder site without design notes whose clock needs no probe.
class PutSiteTest : public FolderSiteTest {
 protected:
  PutSiteTest() {
    site_.m_RemoteAccess.m_EnableCheckInOut = true;
    site_.m_UseMetafile = false;
    site_.m_RemoteAccess.m_ClockOffsetMeasured = true;
    CSites::Get().m_PutDependents = true;
  }
  ~PutSiteTest() override { CSites::Get().m_PutDependents = false; }

  pl::ScriptedMessageBoxes boxes_;
};

}  // namespace put_testing
