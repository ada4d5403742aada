/*
 * Runs the waiting side of a channel operation and keeps the site status dialog up to date
 * meanwhile. The library's threads call notify, which records signs of life, progress and protocol
 * lines; Wait reads these on the caller's thread until the end is marked. The two sides meet in
 * atomics, the end signal and a transcript guarded by a mutex. Reset prepares the object for
 * another operation and must come before that operation starts, because it clears the end mark and
 * the start time.
 */
#include "SiteFTP/definitions/tl_net_callback.h"

#include <cctype>

#include "SiteFTP/definitions/site_status.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/dispatch_waiting.h"
#include "platform/win/windows/window.h"

using QVVerIR::NetChannel;
using QVVerIR::VerIRException;

namespace {

// Between two passes of the wait; the operation's end cuts it short.
constexpr unsigned kPassMs = 15;
// Shortest time between two calls of the progress function.
constexpr ULONGLONG kProgressTextMs = 1000;
constexpr int kDefaultTimeoutSeconds = 60;

ULONGLONG Now() { return pl::Clock::TickMilliseconds(); }

CString Localized(const char16_t* key) {
  CString text;
  GetLocalizedString(text, key);
  return text;
}

// Only the text is lowered, so head must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* head) {
  for (size_t i = 0; head[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
  }
  return true;
}

}  // namespace

int SiteOperationTimeoutSeconds() {
  const int seconds =
      static_cast<int>(pl::AppProfile().GetProfileInt(u"Site Preferences", u"FTP Timeout", kDefaultTimeoutSeconds));
  // A stored zero or negative value also gives the default, so the limit is at least one second.
  return seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

std::string RedactedProtocolLine(const std::string& line) {
  // " > PASS secret", " > ACCT secret", " > Authorization: Basic ...".
  static const char* const kCarriers[] = {"pass", "acct", "authorization:", "proxy-authorization:"};
  const size_t arrow = line.find("> ");
  // Only spaces may stand before the arrow. A reply such as " < 230 a > b" has other text there
  // and is returned whole.
  if (arrow == std::string::npos || line.find_first_not_of(' ') != arrow) return line;
  const std::string command = line.substr(arrow + 2);
  for (const char* carrier : kCarriers) {
    if (!StartsWithNoCase(command, carrier)) continue;
    const size_t length = std::string(carrier).size();
    // A command word must end where the carrier ends: " > PASS x" becomes " > PASS", but " >
    // PASSIVE" is left alone. Header names end in a colon, which already closes the word, so
    // whatever follows them is cut.
    if (command.size() > length && command[length] != ' ' && carrier[length - 1] != ':') continue;
    std::string kept = line.substr(0, arrow + 2) + command.substr(0, length);
    return kept;
  }
  return line;
}

TLNetCallback::TLNetCallback(NetChannel* channel, const CString& siteName) : channel_(channel), siteName_(siteName) {
  Reset(channel);
}

// Also drops the progress function, so SetProgressFunction has to be called again after each
// Reset.
void TLNetCallback::Reset(NetChannel* channel) {
  done_.Clear();
  start_ = 0;
  channel_ = channel;
  progressFunction_ = nullptr;
  progressData_ = nullptr;
  timeoutSeconds_ = SiteOperationTimeoutSeconds();
  {
    std::lock_guard<std::mutex> hold(transcriptLock_);
    transcript_.clear();
  }
  highestProgress_ = 0;
  total_ = 0;
}

void TLNetCallback::SetProgressFunction(TransferProgressFunction function, void* data) {
  progressFunction_ = function;
  progressData_ = data;
}

void TLNetCallback::notify(NetChannel* channel, int event) {
  switch (event) {
    case QVVerIR::kNetEventStarted:
      highestProgress_ = 0;
      start_ = Now();
      break;
    case QVVerIR::kNetEventEnded:
    case QVVerIR::kNetEventEndedFailed:
      start_ = Now();
      done_.Mark();
      break;
    case QVVerIR::kNetEventProgress: {
      int64_t current = 0, whole = 0;
      channel->getProgress(current, whole);
      total_ = whole;
      // Only a count above the highest so far is a sign of life. A channel that keeps reporting
      // the same number is treated as silent.
      if (current > highestProgress_) {
        highestProgress_ = current;
        start_ = Now();
      }
      break;
    }
    case QVVerIR::kNetEventLineReady: {
      // Cut before it is stored, so the transcript itself holds the shortened line.
      const std::string line = RedactedProtocolLine(channel->getLastMessage());
      std::lock_guard<std::mutex> hold(transcriptLock_);
      transcript_ += line;
      transcript_ += "\r\n";
      break;
    }
    default: break;
  }
}

CString TLNetCallback::GetTranscript() const {
  std::lock_guard<std::mutex> hold(transcriptLock_);
  return CString(pl::FromUtf8(transcript_));
}

bool TLNetCallback::PumpMessages() { return DispatchWaitingMessages(); }

// Each pass checks for a cancel, then either counts the silence or shows the progress. Cancel and
// time-out each abort the operation, but the loop still runs until the end event, since the
// channel is in use until then.
void TLNetCallback::Wait() {
  SiteStatusReporter& dialog = GetSiteStatusDialog();
  bool cancelled = false, timedOut = false, notResponding = false, seenProgress = false;
  int messagesShown = 0;
  ULONGLONG lastReport = 0;
  CString savedCaption, savedText;
  while (!done_.IsMarked()) {
    // Once aborted, the dialog is no longer updated; messages are still dispatched so that the
    // program's windows keep responding.
    if (cancelled || timedOut) {
      PumpMessages();
      done_.WaitFor(kPassMs);
      continue;
    }
    try {
      if (dialog.IsCancelled()) {
        if (channel_) channel_->abortOperation();
        cancelled = true;
        dialog.ShowMessage(Localized(u"site/status/cancelling title"), Localized(u"site/status/cancelling message"));
        ++messagesShown;
        dialog.SetProgress(-1, -1);
        continue;
      }
      int64_t done = 0, total = 0;
      const ULONGLONG now = Now();
      const ULONGLONG start = start_.load();
      // A start of 0 means that the operation has not begun, so no silence is counted.
      if (start && now - start >= kNotRespondingMs) {
        if (!notResponding) {
          notResponding = true;
          if (dialog.HasWindow()) {
            // Saved before ShowMessage replaces them, to be put back if the server answers again.
            savedCaption = dialog.GetCaption();
            savedText = dialog.GetFileName();
          }
          dialog.ShowMessage(siteName_.IsEmpty() ? Localized(u"site/status/server not responding title") : siteName_,
                             Localized(u"site/status/server not responding message"));
          ++messagesShown;
        }
        // The bar now counts seconds of silence instead of bytes: 3000 ms with the default limit
        // shows 3 of 60. With a limit of 2 seconds the first silent pass already reaches the
        // time-out, and the count is held at 2.
        done = static_cast<int64_t>((now - start) / 1000);
        total = timeoutSeconds_;
        if (done >= total) {
          done = total;
          if (channel_) channel_->abortOperation();
          timedOut = true;
          dialog.SetCaption(Localized(u"site/status/timeout title"));
          dialog.SetFileName(Localized(u"site/status/timeout message"));
        }
      } else {
        if (notResponding) {
          dialog.RestoreMessage();
          --messagesShown;
          notResponding = false;
          if (!savedCaption.IsEmpty()) dialog.SetCaption(savedCaption);
          if (!savedText.IsEmpty()) dialog.SetFileName(savedText);
        }
        if (channel_) channel_->getProgress(done, total);
        if (done > 0) seenProgress = true;
      }
      dialog.SetProgress(done, total);
      // The first text is made at once, later ones at least a second apart. Once progress has been
      // seen, a count of 0 no longer makes a text.
      if (!notResponding && progressFunction_ && (!seenProgress || done > 0) &&
          (lastReport == 0 || now - lastReport >= kProgressTextMs)) {
        CString text;
        progressFunction_(text, done, total, progressData_);
        dialog.SetFileName(text);
        lastReport = now;
      }
      dialog.ShowIfDue();
    } catch (...) {
      // The dialog's troubles never end the wait: the operation still runs.
    }
    done_.WaitFor(kPassMs);
  }
  // Takes back every message still showing. A cancel during a silence leaves two, the silence
  // message and the cancelling one; a time-out leaves one.
  for (; messagesShown > 0; --messagesShown) dialog.RestoreMessage();
  // Cancel and time-out raise their own codes and skip finishOperation, so the failure the abort
  // caused in the channel does not replace them.
  if (cancelled) throw VerIRException(QVVerIR::kNetCancelled, "cancelled");
  if (timedOut) throw VerIRException(QVVerIR::kNetTimedOut, "timed out");
  if (channel_) channel_->finishOperation();
}
