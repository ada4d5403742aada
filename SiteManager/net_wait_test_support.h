// Doubles for the tests of network waits: a channel whose one operation is
// played by a script on the waiting thread, and a progress host that
// records what was shown and presses cancel when told.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteManager/net_progress.h"
#include "platform/base/time/clock.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

namespace netwait_testing {

using namespace QVVerIR;

inline ULONGLONG Now() { return pl::Clock::TickMilliseconds(); }

class ScriptedChannel final : public NetChannel {
 public:
  // Runs at every pump of the progress dialog, with the time since Start.
  std::function<void(ScriptedChannel&, ULONGLONG elapsed)> script;
  // Pumps between a cancel and its acknowledgement; -1 ends at once.
  int pumpsToAcknowledgeCancel = 2;

  void Start(NetCallback* callback) {
    callback_ = callback;
    startedAt_ = Now();
    ended_ = false;
    abortedPumps_ = -1;
    outcome_ = 0;
    done_ = 0;
    callback_->notify(this, kNetEventStarted);
  }
  void Progress(int64_t done, int64_t total) {
    done_ = done;
    total_ = total;
    callback_->notify(this, kNetEventProgress);
  }
  void End(int error) {
    if (ended_) return;
    ended_ = true;
    outcome_ = error;
    callback_->notify(this, error ? kNetEventEndedFailed : kNetEventEnded);
  }
  void Pump() {
    if (ended_) return;
    if (abortedPumps_ >= 0 && ++abortedPumps_ > pumpsToAcknowledgeCancel) return End(kNetCancelled);
    if (script) script(*this, Now() - startedAt_);
  }
  bool ended() const { return ended_; }

  int aborts = 0;
  int finishes = 0;

  void abortOperation() override {
    ++aborts;
    abortedPumps_ = 0;
    if (pumpsToAcknowledgeCancel < 0) End(kNetCancelled);
  }
  void finishOperation() override {
    ++finishes;
    if (outcome_) throw VerIRException(outcome_, "failed");
  }
  void getProgress(int64_t& done, int64_t& total) override {
    done = done_;
    total = total_;
  }
  std::string getLastMessage() override { return {}; }
  std::string getOperationName() override { return "getFile"; }
  std::string getOperationAddress() override { return "ftp://user@example.test/docs/a%20b.htm"; }
  std::string getSystemName() override { return "ftp"; }
  std::string getRootAddress() override { return "ftp://user@example.test/"; }

  void connect(const URI&, NetCallback*) override { Refuse(); }
  void disconnect(NetCallback*) override { Refuse(); }
  void getFile(const URI&, std::ostream&, NetCallback*) override { Refuse(); }
  void putFile(std::istream&, const URI&, int, NetCallback*) override { Refuse(); }
  void exists(const URI&, bool&, NetCallback*) override { Refuse(); }
  void isFolder(const URI&, bool&, NetCallback*) override { Refuse(); }
  void getFileSize(const URI&, int64_t&, NetCallback*) override { Refuse(); }
  void getFileTimes(const URI&, int64_t&, int64_t&, int64_t&, NetCallback*) override { Refuse(); }
  void rename(const URI&, const URI&, NetCallback*) override { Refuse(); }
  void copy(const URI&, const URI&, NetCallback*) override { Refuse(); }
  URI getWorkingFolder() override { return URI(); }
  void changeFolder(const URI&, NetCallback*) override { Refuse(); }
  void makeFolder(const URI&, NetCallback*) override { Refuse(); }
  void deleteFile(const URI&, NetCallback*) override { Refuse(); }
  void removeFolder(const URI&, NetCallback*) override { Refuse(); }
  void setPermissions(const URI&, int, NetCallback*) override { Refuse(); }
  void listFolder(const URI&, std::vector<NetDirEntry>&, int, NetCallback*) override { Refuse(); }
  void setOptions(const NetOptions&) override {}
  NetOptions getOptions() override { return {}; }
  void destroy() override {}

 private:
  [[noreturn]] static void Refuse() { throw VerIRException(kNetNotImplemented, "not played"); }

  NetCallback* callback_ = nullptr;
  ULONGLONG startedAt_ = 0;
  bool ended_ = false;
  int outcome_ = 0;
  int64_t done_ = 0;
  int64_t total_ = 0;
  int abortedPumps_ = -1;
};

class RecordingHost final : public NetProgressHost {
 public:
  struct Shown {
    CString title;
    CString text;
    bool knownTotal = true;
    ULONGLONG openedAt = 0;
    ULONGLONG closedAt = 0;
    long long position = 0;
    long long total = 0;
  };
  std::vector<Shown> shown;
  std::vector<bool> showFlags;
  std::function<void()> onPump;
  // Cancel is pressed in the entry of this title from this time on.
  CString cancelTitle;
  std::optional<ULONGLONG> cancelAt;

  RecordingHost() : former_(SetNetProgressHost(this)) {}
  ~RecordingHost() override { SetNetProgressHost(former_); }

  std::unique_ptr<NetProgressEntry> Open(const CString& title, const CString& text, bool knownTotal) override {
    shown.push_back({title, text, knownTotal, Now()});
    return std::make_unique<Entry>(*this, shown.size() - 1);
  }
  bool SetShowFlag(bool show) override {
    showFlags.push_back(show);
    return std::exchange(showFlag_, show);
  }
  void Pump() override {
    if (onPump) onPump();
  }
  const Shown* Find(const CString& title) const {
    for (const Shown& entry : shown)
      if (entry.title == title) return &entry;
    return nullptr;
  }

 private:
  class Entry final : public NetProgressEntry {
   public:
    Entry(RecordingHost& host, size_t index) : host_(host), index_(index) {}
    ~Entry() override { host_.shown[index_].closedAt = Now(); }
    void SetProgress(long long position, long long total) override {
      host_.shown[index_].position = position;
      host_.shown[index_].total = total;
    }
    bool IsCancelled() override {
      return host_.cancelAt && Now() >= *host_.cancelAt && host_.shown[index_].title == host_.cancelTitle;
    }

   private:
    RecordingHost& host_;
    size_t index_;
  };

  NetProgressHost* former_;
  bool showFlag_ = false;
};

}  // namespace netwait_testing
