// The private part of the device mode the tests' drivers read: what page to
// make, where to log or write the page, and which calls to refuse.
#pragma once

#include <cstdint>

namespace ddi_test {

constexpr std::uint32_t kOptionsSignature = 0x51445254;

enum : std::uint32_t {
  kRefuseBeziers = 0x01,  // strokes and fills of paths with curves answer false
  kRefuseWinding = 0x02,  // winding fills answer false
  kFailEnable = 0x04,     // DrvEnablePDEV fails with kEnableError
};
constexpr std::uint32_t kEnableError = 1234;

struct Options {
  std::uint32_t signature;
  std::uint32_t flags;
  std::int32_t width;  // page pixels
  std::int32_t height;
  std::int32_t bandHeight;  // 0: a whole-page surface
  char output[512];         // the log file, or the file the page's pixels go to
};

}  // namespace ddi_test
