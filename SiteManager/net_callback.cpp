#include "SiteManager/net_callback.h"

#include <algorithm>
#include <memory>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteManager/net_operation_status.h"
#include "SiteManager/net_perf_log.h"
#include "SiteManager/net_progress.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/base/time/wintime.h"
#include "platform/win/windows/window.h"

using QVVerIR::NetChannel;

namespace {

constexpr DWORD kCancelPollMs = 50;
constexpr DWORD kStartPollMs = 10;
constexpr DWORD kLongestPassMs = 50;

ULONGLONG Now() { return pl::Clock::TickMilliseconds(); }

// The operation's addresses as a path: both joined by ",", and of an
// address with a known scheme only its path part.
std::string LogPath(const std::string& first, const std::string& second) {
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
  started = false;
  done = false;
  operation = newOperation;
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
      started.store(true, std::memory_order_release);
      break;
    case QVVerIR::kNetEventEnded:
    case QVVerIR::kNetEventEndedFailed:
      stopwatch.Stop();
      lastActivity = Now();
      done.store(true, std::memory_order_release);
      break;
    case QVVerIR::kNetEventProgress: {
      int64_t current = 0, whole = 0;
      channel->getProgress(current, whole);
      total = static_cast<double>(whole);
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
  while (!started.load(std::memory_order_acquire)) Sleep(kStartPollMs);
  try {
    WaitLoop();
  } catch (const QVVerIR::VerIRException& failure) {
    const NetOperationStatus status = StatusOf(failure);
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
  DWORD interval = 0;
  while (!done.load(std::memory_order_acquire)) {
    if (cancelNoted || entry->IsCancelled()) {
      CancelAndWait(channel);
      cancelled = true;
      break;
    }
    const ULONGLONG last = lastActivity.load();
    if (last && Now() - last >= kNotRespondingMs && WaitWhileNotResponding() == NotResponding::kGaveUp) {
      timedOut = cancelNoted = true;
      continue;
    }
    int64_t current = 0, whole = 0;
    channel->getProgress(current, whole);
    entry->SetProgress(current, whole);
    host.Pump();
    if (interval) Sleep(interval);
    interval = std::min<DWORD>(interval + 10, kLongestPassMs);
  }
  if (timedOut) throw NetStatusError(NetOperationStatus(QVVerIR::kNetTimedOut));
  if (cancelled) throw NetStatusError(NetOperationStatus(QVVerIR::kNetCancelled));
  channel->finishOperation();
}

CZNetCallback::NotResponding CZNetCallback::WaitWhileNotResponding() {
  NetProgressHost& host = GetNetProgressHost();
  CString text;
  GetLocalizedString(text, u"sitemanager/status/server not responding message");
  std::unique_ptr<NetProgressEntry> entry = host.Open(text, text, true);
  const bool formerShow = host.SetShowFlag(true);
  NotResponding outcome = NotResponding::kResumed;
  while (!done.load(std::memory_order_acquire)) {
    const ULONGLONG silent = Now() - lastActivity.load();
    if (silent < kNotRespondingMs) break;
    if (silent >= kGiveUpMs || entry->IsCancelled()) {
      outcome = NotResponding::kGaveUp;
      break;
    }
    entry->SetProgress(static_cast<long long>(silent / 1000), kGiveUpMs / 1000);
    host.Pump();
    Sleep(kCancelPollMs);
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
  while (!done.load(std::memory_order_acquire)) {
    host.Pump();
    Sleep(kCancelPollMs);
  }
}

bool CZNetCallback::PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the program's own loop, which ends on it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    DispatchMessageW(&msg);
  }
  return true;
}

void CZNetCallback::LogResult(int error, int perr, int rerr) {
  NetChannel* channel = operation.load();
  const std::string system = channel ? channel->getSystemName() : "unknown";
  const std::string root = channel ? NetPerfLogAddress(channel->getRootAddress()) : "unknown";
  NetPerfLogWriteRow(startTime, "verir/" + system, operationName, error, perr, rerr, stopwatch.ElapsedMilliseconds(),
                     root, LogPath(firstAddress, secondAddress));
}

TimedNetCallback::TimedNetCallback(int timeoutSeconds, unsigned char result)
    : result(result), timeout(timeoutSeconds) {}

void TimedNetCallback::OnEvent(NetChannel* channel, int kind) {
  if (kind == QVVerIR::kNetEventStarted) {
    startTime = pl::Clock::TickMilliseconds();
    operation.store(channel, std::memory_order_release);
  } else if (kind == QVVerIR::kNetEventEnded || kind == QVVerIR::kNetEventEndedFailed) {
    done.store(true, std::memory_order_release);
  }
}

int TimedNetCallback::Wait() {
  bool cancelAsked = false;
  while (!done.load(std::memory_order_acquire)) {
    NetChannel* channel = operation.load(std::memory_order_acquire);
    if (channel && !cancelAsked &&
        pl::Clock::TickMilliseconds() - startTime.load() > static_cast<ULONGLONG>(timeout) * 1000) {
      channel->abortOperation();
      cancelAsked = true;
    }
    Sleep(kCancelPollMs);
  }
  if (result) return result;
  if (NetChannel* channel = operation.load(std::memory_order_acquire)) channel->finishOperation();
  return 0;
}

namespace {

// The callbacks the site definitions hand out are this kind.
QVVerIR::NetCallback* MakeSiteCallback() { return new CZNetCallback; }
void ReleaseSiteCallback(QVVerIR::NetCallback* callback) { delete static_cast<CZNetCallback*>(callback); }
const bool kSiteCallbackKindSet = (SetNetCallbackKind({&MakeSiteCallback, &ReleaseSiteCallback}), true);

}  // namespace
