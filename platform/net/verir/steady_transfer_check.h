// The channel tests' check that a slow but steady transfer is never cut by
// a time-out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/recording_callback.h"

namespace QVVerIR::testing {

// Bytes that show where a piece went missing.
inline std::string PatternBytes(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i % 23);
  return data;
}

// The file arrives whole although getting it took longer than any of the
// channel's time-outs (set to 3 s).
inline void ExpectSlowGetOutlastsTimeOuts(NetChannel& channel, const std::string& name, const std::string& data) {
  const auto start = std::chrono::steady_clock::now();
  std::ostringstream out;
  RecordingCallback cb;
  EXPECT_EQ(cb.run(channel, [&](NetCallback* c) { channel.getFile(URI(name), out, c); }), 0) << cb.detail;
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(out.str(), data);
}

}  // namespace QVVerIR::testing
