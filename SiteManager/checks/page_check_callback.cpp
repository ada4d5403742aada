/*
 * Carries one page check from request to request. Start connects the channel; from then on notify
 * does the work on each ended event: Collect turns it into an outcome, Advance stores the answer
 * and makes the next request through Ask, and Report posts what has become known. One request runs
 * at a time, its answer left in the shared out values until its ended event. The resolved and
 * examined messages go out at most once each, and a failure posts its own and closes the check.
 */
#include "SiteManager/checks/page_check_callback.h"

#include <string>
#include <utility>

#include "SiteManager/site_manager.h"
#include "platform/base/strings/utf.h"

using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

// Not a failure but an answer: no such item while asking for the page, no
// lock while querying it.
constexpr int kNoSuchItem = QVVerIR::kNetResourceDoesntExist;
constexpr int kNoLock = QVVerIR::kNetNotLocked;
constexpr int kOutcomeDone = 0;
constexpr int kOutcomeFailed = -1;
// An ended-failed event whose operation holds no failure: the ended event
// proper is still to come.
constexpr int kOutcomeNone = -2;

// Adds the slash if the path lacks one: /site/news and /site/news/ both give /site/news/b.htm.
URI InFolder(const URI& folder, const CString& name) {
  URI inside = folder;
  std::string path = folder.GetPath();
  if (path.empty() || path.back() != '/') path += '/';
  inside.SetPath(path + pl::ToUtf8(name));
  return inside;
}

}  // namespace

FSMAsyncCallback::FSMAsyncCallback(const URI& pageURL, const URI& serverURL, std::vector<CString> indexNames,
                                   FSMAsyncResult* result)
    : pageURL_(pageURL), indexNames_(std::move(indexNames)), result_(result), serverURL_(serverURL) {}

bool FSMAsyncCallback::Start(NetChannel* channel, const URI& connectURL) {
  channel_ = channel;
  // Set before connecting, as the first event may come on another thread before connect returns.
  state_ = kConnecting;
  try {
    channel->connect(connectURL, this);
  } catch (...) {
    finished_ = true;
    return false;
  }
  return true;
}

void FSMAsyncCallback::notify(NetChannel* channel, int event) {
  if (finished_ || (event != QVVerIR::kNetEventEnded && event != QVVerIR::kNetEventEndedFailed)) return;
  const int outcome = Collect(channel, event);
  if (outcome == kOutcomeNone) return;
  if (outcome == kOutcomeFailed) {
    state_ = kFailed;
  } else {
    Advance(channel, outcome);
  }
  Report();
}

int FSMAsyncCallback::Collect(NetChannel* channel, int event) {
  if (event == QVVerIR::kNetEventEnded) return kOutcomeDone;
  try {
    channel->finishOperation();
  } catch (const VerIRException& failure) {
    // The two codes are answers only in the state that asked for them; in another state the same
    // code fails the check.
    if (failure.code() == kNoSuchItem && state_ == kAskingFolder) return kNoSuchItem;
    if (failure.code() == kNoLock && state_ == kQueryingLock) return kNoLock;
    return kOutcomeFailed;
  } catch (...) {
    return kOutcomeFailed;
  }
  return kOutcomeNone;
}

template <typename Request>
void FSMAsyncCallback::Ask(State next, Request request) {
  if (abandoned_) {
    state_ = kFailed;
    return;
  }
  // State and answer are set before the request, since its ended event may arrive before the call
  // returns. A refusal needs no event: the Report that ends the running notify posts the failure.
  state_ = next;
  answer_ = false;
  try {
    request();
  } catch (...) {
    state_ = kFailed;
  }
}

void FSMAsyncCallback::Advance(NetChannel* channel, int outcome) {
  switch (state_) {
    case kConnecting: Ask(kAskingFolder, [&] { channel->isFolder(serverURL_, answer_, this); }); return;
    case kAskingFolder:
      isFolder_ = outcome != kNoSuchItem && answer_;
      if (outcome == kNoSuchItem) {
        exists_ = false;
        state_ = kDone;
      } else if (isFolder_) {
        state_ = kTryingIndex;
        TryNextIndex(channel);
      } else {
        exists_ = true;
        CheckLock(channel);
      }
      return;
    case kTryingIndex:
      exists_ = answer_;
      if (!exists_) {
        TryNextIndex(channel);
        return;
      }
      // TryNextIndex has already moved on, hence the -1: when b.htm is found second, nextIndex_ is
      // 2 and its name is at 1. The server address changes too, so that the lock asked for is the
      // index page's.
      pageURL_ = InFolder(pageURL_, indexNames_[nextIndex_ - 1]);
      serverURL_ = candidateURL_;
      resolvedToIndex_ = true;
      CheckLock(channel);
      return;
    case kAskingLockFile:
      locked_ = answer_;
      if (locked_) {
        Ask(kReadingLockFile, [&] { channel->getFile(lockFileURL_, lockText_, this); });
      } else {
        state_ = kDone;
      }
      return;
    case kQueryingLock: {
      // Copied under the mutex but handed on after it is released: TakeOwnerText locks the same
      // mutex, which a thread must not lock twice.
      std::string owner;
      {
        const std::lock_guard<std::mutex> hold(textsMutex_);
        locked_ = outcome != kNoLock && !lockInfo_.timeout.empty();
        owner = lockInfo_.owner;
      }
      if (locked_) TakeOwnerText(owner);
      state_ = kDone;
      return;
    }
    case kReadingLockFile: {
      std::string bytes;
      {
        const std::lock_guard<std::mutex> hold(textsMutex_);
        bytes = lockText_.str();
      }
      TakeOwnerText(bytes);
      state_ = kDone;
      return;
    }
    default: return;
  }
}

void FSMAsyncCallback::TryNextIndex(NetChannel* channel) {
  if (nextIndex_ >= indexNames_.size()) {
    exists_ = false;
    state_ = kDone;
    return;
  }
  candidateURL_ = InFolder(serverURL_, indexNames_[nextIndex_++]);
  Ask(kTryingIndex, [&] { channel->exists(candidateURL_, answer_, this); });
}

void FSMAsyncCallback::CheckLock(NetChannel* channel) {
  // A channel without locks of its own gets the lock file instead. Either request moves the state
  // past kTryingIndex, which lets Report announce the page while the lock is still being asked
  // for.
  if (QVVerIR::NetChannelLock* locks = channel->asLock()) {
    Ask(kQueryingLock, [&] { locks->queryLock(serverURL_, lockInfo_, this); });
    return;
  }
  CString lockPath;
  CZSiteManager::GetLockFilePath(CString(pl::FromUtf8(serverURL_.GetPath())), lockPath);
  lockFileURL_ = serverURL_;
  lockFileURL_.SetPath(pl::ToUtf8(lockPath));
  Ask(kAskingLockFile, [&] { channel->exists(lockFileURL_, answer_, this); });
}

void FSMAsyncCallback::TakeOwnerText(const std::string& bytes) {
  // The text goes in as it is: a name with "%" in it is no format.
  const std::lock_guard<std::mutex> hold(textsMutex_);
  CZSiteManager::SplitLockOwner(CString(pl::FromUtf8(bytes)), ownerName_, ownerEmail_);
}

void FSMAsyncCallback::Report() {
  const int state = state_;
  if (state == kFailed) {
    if (!finished_.exchange(true)) PostAsyncMessage(MakeAsyncMessage(kAsyncFailed, result_));
    return;
  }
  const bool over = state == kDone;
  if (over) {
    // Filled before either message goes, so that the page-state machine
    // never reads a field this thread still writes.
    CString name, email;
    {
      const std::lock_guard<std::mutex> hold(textsMutex_);
      name = ownerName_;
      email = ownerEmail_;
    }
    // Looked for before trimming: a lock file of blanks still locks the page with an empty name,
    // while one without text does not.
    const bool anyOwner = !name.IsEmpty() || !email.IsEmpty();
    result_->locked = locked_ && anyOwner;
    result_->lockOwnerName = name.Trim();
    result_->lockOwnerEmail = email.Trim();
  }
  // States 5, 6 and 8 mean that the page is settled and its lock pending. State 10 means all is
  // known, and then both messages go in this one call unless the first went earlier.
  if (state > kTryingIndex && !reported_.exchange(true)) {
    result_->exists = exists_;
    result_->resolvedToIndex = resolvedToIndex_;
    if (resolvedToIndex_) result_->url = pageURL_;
    PostAsyncMessage(MakeAsyncMessage(kAsyncResolved, result_));
  }
  // The last message may free the result at once: nothing of it is touched
  // after that one goes.
  if (over && !finished_.exchange(true)) PostAsyncMessage(MakeAsyncMessage(kAsyncExamined, result_));
}
