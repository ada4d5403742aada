// What the channel tests share: channels owned as the factory hands them out,
// local files read and written, and the failure an operation raises.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR::testing {

struct ChannelDeleter {
  void operator()(NetChannel* channel) const { channel->destroy(); }
};
using ChannelPtr = std::unique_ptr<NetChannel, ChannelDeleter>;

// The bytes of a file on the local disk, as a channel left them there.
inline std::string ReadLocal(const std::filesystem::path& path) { return pl::ScratchFolder::Read(path.string()); }

inline void WriteLocal(const std::filesystem::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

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
