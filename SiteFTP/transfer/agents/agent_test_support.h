// What the transfer agents' tests share: a site status dialog that records
// progress and cancels when told, and an agent of either kind that counts
// its listings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"

namespace agent_testing {

// Makes itself the current status dialog while it lives and puts the former one back at the end.
// Nested instances must therefore go in reverse order, or a dead one would be put back.
class RecordingStatusDialog : public SiteStatusReporter {
 public:
  RecordingStatusDialog() : former_(SetSiteStatusDialog(this)) {}
  ~RecordingStatusDialog() override { SetSiteStatusDialog(former_); }
  // Begin and end move the count in opposite directions, so 0 after an operation shows that each
  // begin had its end.
  void BeginOperation(UINT, CWnd*, const char16_t*) override { ++open; }
  void EndOperation(bool) override { --open; }
  // Cancelled once that many cancel checks passed (-1: never).
  bool IsCancelled() override { return cancelAfter >= 0 && checks++ >= cancelAfter; }
  void SetFileName(const CString& text) override { fileNames.push_back(pl::ToUtf8(text)); }
  void SetProgress(int64_t done, int64_t total) override { progress.emplace_back(done, total); }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return CString(); }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  int open = 0;
  // With 2, the first two checks pass and the third reports a cancel. At -1 the test stops before
  // checks++, so checks stays 0.
  int cancelAfter = -1;
  int checks = 0;
  std::vector<std::string> fileNames;
  std::vector<std::pair<int64_t, int64_t>> progress;

 private:
  SiteStatusReporter* former_;
};

// Counts the listings an agent really makes.
template <typename Agent>
class Counting : public Agent {
 public:
  int ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                        const CString& filter) override {
    // Counted before the agent's own listing runs, so a failed listing counts too, while an answer
    // that never reaches this method does not.
    ++listings;
    return Agent::ListCurrentFolder(entries, locks, site, filter);
  }
  int listings = 0;
};

using text_testing::Wide;

// Keeps the order and any duplicates of the listing, so a test can compare the whole result with a
// plain list.
inline std::vector<std::string> Names(const std::vector<ListingEntry>& entries) {
  std::vector<std::string> names;
  for (const ListingEntry& entry : entries) names.push_back(pl::ToUtf8(entry.name));
  return names;
}

inline std::vector<std::string> Names(const std::vector<LockEntry>& locks) {
  std::vector<std::string> names;
  for (const LockEntry& lock : locks) names.push_back(pl::ToUtf8(lock.name));
  return names;
}

}  // namespace agent_testing
