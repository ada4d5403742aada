// The desktop's trash in place of the recycle bin: a file or folder moved
// there can be restored by the user.
#pragma once

#include <string_view>

namespace pl {
// Moves the item (Windows form) to the user's trash; false when it does not
// exist or the trash refuses it, the item then left where it was.
bool SendToRecycleBin(std::u16string_view windowsPath);
}  // namespace pl
