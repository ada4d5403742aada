// The edit opcode table: one row per edit operation with its label text id,
// the template of the script call that repeats it, how consecutive steps of
// it merge, and the property flags the editing code tests.
#pragma once

#include <cstdint>

// Property flags read by the history and the whitespace fix-up.
enum EditOpcodeFlag : uint32_t {
  kEditFlagNoDocumentChange = 0x400,
  kEditFlagNoFixup = 0x80000,
  kEditFlagNoEnclosingFixup = 0x100000,
  kEditFlagScriptFromNested = 0x800000,
  kEditFlagKeepOptionalArgs = 0x1000000,
};

enum EditMergeKind : int { kEditMergeNone = 0, kEditMergeText = 1, kEditMergeCount = 2 };

struct EditDescriptorInfo {
  int opcode;  // -1 ends the table
  int labelId;
  const char16_t* scriptTemplate;  // empty for operations without a script form
  int mergeKind;
  uint32_t flags;
};

inline constexpr int kEditOpcodeCount = 313;
inline constexpr int kEditOpcodeCompound = 103;
inline constexpr int kEditOpcodeRevert = 15;
inline constexpr int kEditOpcodeJoinPrevious = 234;
// Label text ids are this base plus the opcode.
inline constexpr int kEditLabelIdBase = 24000;

// The table in order, ended by the row with opcode -1.
const EditDescriptorInfo* EditOpcodeTable();
// Searched linearly in table order; none for an opcode not in the table.
const EditDescriptorInfo* LookupEditOpcode(int opcode);
uint32_t GetEditOpcodeFlags(int opcode);
