#include "server/diagnose/diagnose_callback.h"

#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

namespace {

// The channel marks what it sends with " > " and what it receives with " < ".
constexpr std::string_view kDiagnoseReplyMark = " < ";

}  // namespace

void MyCallback::OnEvent(QVVerIR::NetChannel* channel, int kind) {
  CZNetCallback::OnEvent(channel, kind);
  if (kind != QVVerIR::kNetEventLineReady) return;
  const std::string line = channel->getLastMessage();
  if (!line.starts_with(kDiagnoseReplyMark)) return;
  std::lock_guard lock(transcriptLock);
  transcript += line.substr(kDiagnoseReplyMark.size());
  transcript += '\n';
}

void MyCallback::WaitUntilDone() {
  try {
    Wait();
  } catch (...) {
    // The battery asks the channel for the outcome itself.
  }
}

std::string MyCallback::Transcript() const {
  std::lock_guard lock(transcriptLock);
  return transcript;
}
