// The opcodes the edit commands begin their edits with, as the page's
// history records them.
#pragma once

inline constexpr int kOpcodeDelete = 23;
inline constexpr int kOpcodeClipPaste = 88;
inline constexpr int kOpcodeSetCellTag = 112;
inline constexpr int kOpcodeInsertColumns = 117;
inline constexpr int kOpcodeInsertRows = 118;
inline constexpr int kOpcodeSplitCell = 120;
