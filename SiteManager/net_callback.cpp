/*
 * Turns the events a channel reports into a blocking wait. OnEvent records the operation, its
 * progress and the time of its last activity, and marks started or done; Wait polls those marks on
 * the calling thread and pumps the progress host while the operation runs. A wait ends by logging
 * a row and then resetting, so one object can serve several operations in turn, with its texts set
 * again before each.
 */
#include "SiteManager/net_callback.h"

#include <memory>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteManager/net_operation_status.h"
#include "SiteManager/net_perf_log.h"
#include "SiteManager/net_progress.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/base/time/wintime.h"
#include "platform/win/windows/dispatch_waiting.h"

using QVVerIR::NetChannel;

namespace {

// Between two passes of a wait; the end of the operation cuts it short.
constexpr unsigned kPassMs = 15;

ULONGLONG Now() { return pl::Clock::TickMilliseconds(); }

// The operation's addresses as a path: both joined by ",", and of an
// address with a known scheme only its path part.
std::string LogPath(const std::string& first, const std::string& second) {
  // With one address empty the other stands alone, without a comma.
  std::string text = !first.empty() && !second.empty() ? first + "," + second : first.empty() ? second : first;
  const QVVerIR::URI address(text);
  if (!address.GetScheme().empty() && address.GetScheme() != "unknown") return address.GetPath();
  return NetPerfLogAddress(text);
}

}  // namespace

CZNetCallback::CZNetCallback() { Reset(nullptr); }

void CZNetCallback::SetTexts(const CString* newMessage, const CString* newTitle) {
  message = newMessage ? *newMessage : CString();
  title = newTitle ? *newTitle : CString();
}

void CZNetCallback::Reset(NetChannel* newOperation) {
  progress = 0;
  total = 0;
  lastActivity = 0;
  startTime = 0;
  started.Clear();
  done.Clear();
  operation = newOperation;
  // The started event resets with a channel, so texts set before the operation began survive until
  // its wait is over.
  if (!newOperation) {
    message.Empty();
    title.Empty();
  }
  stopwatch.Reset();
  operationName.clear();
  firstAddress.clear();
  secondAddress.clear();
}

void CZNetCallback::OnEvent(NetChannel* channel, int kind) {
  switch (kind) {
    case QVVerIR::kNetEventStarted:
      Reset(channel);
      stopwatch.Start();
      startTime = pl::CurrentTime();
      operationName = channel->getOperationName();
      firstAddress = channel->getOperationAddress();
      lastActivity = Now();
      // Marked last, because Wait goes on as soon as it sees this and then reads operation and
      // lastActivity.
      started.Mark();
      break;
    case QVVerIR::kNetEventEnded:
    case QVVerIR::kNetEventEndedFailed:
      // The stopwatch stops before done is marked, since the waiting thread reads it for the log
      // row afterwards.
      stopwatch.Stop();
      lastActivity = Now();
      done.Mark();
      break;
    case QVVerIR::kNetEventProgress: {
      int64_t current = 0, whole = 0;
      channel->getProgress(current, whole);
      total = static_cast<double>(whole);
      // Only growth counts as activity: a second report of 4096 bytes after a first leaves
      // lastActivity alone, so a stuck transfer still runs into the silence limit.
      if (static_cast<double>(current) > progress) {
        progress = static_cast<double>(current);
        lastActivity = Now();
      }
      break;
    }
    default: break;
  }
}

void CZNetCallback::Wait() {
  // Has no time limit, so an operation must have been started with this callback before Wait is
  // called.
  while (!started.WaitFor(kPassMs)) {
  }
  try {
    WaitLoop();
  } catch (const QVVerIR::VerIRException& failure) {
    const NetOperationStatus status = StatusOf(failure);
    // Logged before the reset, which clears the channel, names and times the row is made from.
    LogResult(status.error, status.perr, status.rerr);
    Reset(nullptr);
    throw;
  } catch (...) {
    LogResult(-1, -1, -1);
    Reset(nullptr);
    throw;
  }
  LogResult(0, 0, 0);
  Reset(nullptr);
}

void CZNetCallback::WaitLoop() {
  NetChannel* channel = operation.load();
  if (!channel) throw NetStatusError(NetOperationStatus(QVVerIR::kNetOk));
  NetProgressHost& host = GetNetProgressHost();
  std::unique_ptr<NetProgressEntry> entry = host.Open(title, message, true);
  bool cancelNoted = false;
  bool timedOut = false;
  bool cancelled = false;
  while (!done.IsMarked()) {
    if (cancelNoted || entry->IsCancelled()) {
      CancelAndWait(channel);
      cancelled = true;
      break;
    }
    const ULONGLONG last = lastActivity.load();
    if (last && Now() - last >= kNotRespondingMs && WaitWhileNotResponding() == NotResponding::kGaveUp) {
      // Giving up takes the cancel branch on the next pass, so the channel is aborted and its end
      // awaited before the time-out is raised.
      timedOut = cancelNoted = true;
      continue;
    }
    int64_t current = 0, whole = 0;
    channel->getProgress(current, whole);
    entry->SetProgress(current, whole);
    host.Pump();
    done.WaitFor(kPassMs);
  }
  // Tested before cancelled, because a time-out that went through the cancel branch sets both
  // flags.
  if (timedOut) throw NetStatusError(NetOperationStatus(QVVerIR::kNetTimedOut));
  if (cancelled) throw NetStatusError(NetOperationStatus(QVVerIR::kNetCancelled));
  // A failed end marks done just as a good one does, so the outcome is left to this call.
  channel->finishOperation();
}

CZNetCallback::NotResponding CZNetCallback::WaitWhileNotResponding() {
  NetProgressHost& host = GetNetProgressHost();
  CString text;
  GetLocalizedString(text, u"sitemanager/status/server not responding message");
  std::unique_ptr<NetProgressEntry> entry = host.Open(text, text, true);
  const bool formerShow = host.SetShowFlag(true);
  NotResponding outcome = NotResponding::kResumed;
  while (!done.IsMarked()) {
    const ULONGLONG silent = Now() - lastActivity.load();
    // Any new activity brings the silence back under 3 seconds and returns to the normal wait.
    if (silent < kNotRespondingMs) break;
    if (silent >= kGiveUpMs || entry->IsCancelled()) {
      outcome = NotResponding::kGaveUp;
      break;
    }
    // Silence is counted from the last activity, not from the opening of this entry: 45200 ms
    // shows as 45 of 90.
    entry->SetProgress(static_cast<long long>(silent / 1000), kGiveUpMs / 1000);
    host.Pump();
    done.WaitFor(kPassMs);
  }
  host.SetShowFlag(formerShow);
  return outcome;
}

void CZNetCallback::CancelAndWait(NetChannel* channel) {
  channel->abortOperation();
  NetProgressHost& host = GetNetProgressHost();
  CString cancellingTitle, cancellingText;
  GetLocalizedString(cancellingTitle, u"sitemanager/status/cancelling title");
  GetLocalizedString(cancellingText, u"sitemanager/status/cancelling message");
  std::unique_ptr<NetProgressEntry> entry = host.Open(cancellingTitle, cancellingText, false);
  // The abort alone does not end the wait. Until done is marked the channel may still report to
  // this object, which the caller could otherwise destroy or reuse too early.
  while (!done.IsMarked()) {
    host.Pump();
    done.WaitFor(kPassMs);
  }
}

bool CZNetCallback::PumpMessages() { return DispatchWaitingMessages(); }

void CZNetCallback::LogResult(int error, int perr, int rerr) {
  NetChannel* channel = operation.load();
  const std::string system = channel ? channel->getSystemName() : "unknown";
  const std::string root = channel ? NetPerfLogAddress(channel->getRootAddress()) : "unknown";
  NetPerfLogWriteRow(startTime, "verir/" + system, operationName, error, perr, rerr, stopwatch.ElapsedMilliseconds(),
                     root, LogPath(firstAddress, secondAddress));
}

namespace {

// The callbacks the site definitions hand out are this kind.
QVVerIR::NetCallback* MakeSiteCallback() { return new CZNetCallback; }
// The downcasts here and below hold only for callbacks made by MakeSiteCallback, so the three
// functions must be registered together.
void ReleaseSiteCallback(QVVerIR::NetCallback* callback) { delete static_cast<CZNetCallback*>(callback); }
void WaitSiteCallback(QVVerIR::NetCallback* callback) { static_cast<CZNetCallback*>(callback)->Wait(); }
// Initialising this constant performs the registration; the comma expression merely gives it a
// value.
const bool kSiteCallbackKindSet =
    (SetNetCallbackKind({&MakeSiteCallback, &ReleaseSiteCallback, &WaitSiteCallback}), true);

}  // namespace
