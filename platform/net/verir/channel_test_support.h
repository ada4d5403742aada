// What the channel tests share: channels owned as the factory hands them out,
// and the failure an operation raises.
#pragma once

#include <functional>
#include <memory>

#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR::testing {

struct ChannelDeleter {
  void operator()(NetChannel* channel) const { channel->destroy(); }
};
using ChannelPtr = std::unique_ptr<NetChannel, ChannelDeleter>;

// The failure an operation raises, or code 0.
inline VerIRException Failure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const VerIRException& e) {
    return e;
  }
  return VerIRException(kNetOk, "");
}

}  // namespace QVVerIR::testing
