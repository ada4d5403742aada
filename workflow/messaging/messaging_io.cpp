/*
 * Gives one store operation its channels and addresses; a broker exception while a channel is
 * fetched becomes a null pointer.
 */
#include "workflow/messaging/messaging_io.h"

#include "workflow/messaging/channel_calls.h"

QVVerIR::NetChannel* QVMessagingIO::GetRemoteChannel() {
  try {
    return broker_.GetChannel(false);
  } catch (...) {
    // A site that cannot connect has no remote channel to offer.
    return nullptr;
  }
}

QVVerIR::NetChannel* QVMessagingIO::GetLocalChannel() {
  try {
    return broker_.GetLocalChannel();
  } catch (...) {
    return nullptr;
  }
}

CString QVMessagingIO::GetBaseURL() const {
  return subPath_.Left(5).CompareNoCase(u"file:") == 0 ? subPath_ : remoteRoot_;
}

CString QVMessagingIO::GetLocalURL(const CString& folder) const {
  return JoinAddress(localRoot_, administrator_ ? folder + u"_admin/" : folder);
}
