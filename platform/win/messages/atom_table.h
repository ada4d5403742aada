// The atom table that window-class names and registered window messages
// share, as on Windows: names compare ignoring case, atoms run from 0xC000
// to 0xFFFF and live for the whole run.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/system/windef.h"

namespace pl {

// The atom of a name, made on first use; 0 when the table is full or the
// name is empty or longer than 255 characters.
ATOM AddUserAtom(std::u16string_view name);
// 0 when the name has no atom.
ATOM FindUserAtom(std::u16string_view name);
// Empty for an atom that was never made.
std::u16string UserAtomName(ATOM atom);

}  // namespace pl
