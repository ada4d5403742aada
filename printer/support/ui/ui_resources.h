// The interface driver's own resources: the resource script beside its
// module, read through the host's resource layer.
#pragma once

#include <string>

#include "platform/base/system/windef.h"

// The module's resource handle; null when its script cannot be read.
HINSTANCE UiDriverInstance();
// The text of a numbered string, cut to `limit` - 1 characters; empty when
// the id has none.
std::u16string LoadUiString(UINT id, int limit);
