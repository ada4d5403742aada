// The converter's answers as the library's result codes.
#pragma once

#include "platform/base/system/windef.h"

namespace skellion {

constexpr int kFailed = -1;
constexpr int kBadRequest = -6;
constexpr int kNotInstalled = -7;
constexpr int kNotConverting = -8;
constexpr int kAlreadyConverting = -9;

// 0 for S_OK; the converter's own failures 0x80040202 to 0x8004020A as -2
// to -10; anything else -1.
int MapResult(HRESULT result);

}  // namespace skellion
