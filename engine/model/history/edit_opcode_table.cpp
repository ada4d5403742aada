/*
 * Builds the table that maps every edit opcode to its label id, script template, merge kind and
 * flags, and answers lookups in it. Two constant lists feed the table: kScripted for operations
 * that have a script form, and kFlagOnly for those that carry only flags. BuildTable first gives
 * every opcode a default row, then lays the two lists over it and closes it with a row whose
 * opcode is -1. EditOpcodeTable keeps the one finished copy, built on the first call and only read
 * after that. LookupEditOpcode scans that copy up to the closing row, and GetEditOpcodeFlags goes
 * through the lookup.
 */
#include "engine/model/history/edit_opcode_table.h"

#include <array>

// Joins two adjacent string literals at compile time, so the argument must itself be a u"" literal
// and not a variable. D(u"indent();") becomes u"tl.getDocumentDOM().indent();". Templates that
// address something other than the document, such as tl.openDocument(%S), are written out in full.
#define D(call) u"tl.getDocumentDOM()." call

namespace {

// One scripted operation as written in the source. It has no label id, because BuildTable derives
// that from the opcode, and the entries may stand in any order because each one names its own row.
struct Entry {
  // Used directly as the row index in BuildTable, so it must lie in 0 to kEditOpcodeCount - 1,
  // which is 0 to 312. The highest one listed, 312, fills the last ordinary row.
  int opcode;
  // Not unique: 23, 170 and 253 share the deleteKey template, for example, so an opcode can't be
  // found back from its template. The rows store this pointer without copying the text, which
  // works because string literals last for the whole program.
  const char16_t* scriptTemplate;
  // Holds an EditMergeKind value as a plain int. In the list, 1 (kEditMergeText) stands on the two
  // insertText entries, and 2 (kEditMergeCount) on key and caret operations whose template takes a
  // %*d argument. The rest have 0 and do not merge.
  int mergeKind;
  // A bit set, of which EditOpcodeFlag names only some bits. 0x290004, for example, is 0x200000 +
  // 0x80000 + 0x10000 + 0x4: it contains kEditFlagNoFixup (0x80000), while the other three bits
  // have no name in the enum. Test single bits with &, never the whole value.
  uint32_t flags;
};

// Operations with a script form; every opcode not listed here has no
// template, and its flags come from kFlagOnly.
constexpr Entry kScripted[] = {
    {122, D(u"insertText(%S);"), 1, 0},
    {144, D(u"insertText(%S);"), 1, 0},
    {6, D(u"backspaceKey(%*d);"), 2, 0},
    {23, D(u"deleteKey(%*d);"), 2, 0x10},
    {170, D(u"deleteKey(%*d);"), 2, 0x10},
    {253, D(u"deleteKey(%*d);"), 2, 0x10},
    {284, D(u"pageUp(%*d);"), 2, 0x400},
    {285, D(u"pageDown(%*d);"), 2, 0x400},
    {286, D(u"startOfDocument(%*d);"), 2, 0x400},
    {287, D(u"startOfLine(%*d);"), 2, 0x400},
    {288, D(u"endOfDocument(%*d);"), 2, 0x400},
    {289, D(u"endOfLine(%*d);"), 2, 0x400},
    {290, D(u"arrowUp(%*d);"), 2, 0x400},
    {291, D(u"arrowDown(%*d);"), 2, 0x400},
    {292, D(u"arrowLeft(%*d%*B);"), 2, 0x400},
    {293, D(u"arrowRight(%*d);"), 2, 0x400},
    {294, D(u"previousWord(%*d);"), 2, 0x400},
    {295, D(u"nextWord(%*d);"), 2, 0x400},
    {296, D(u"previousParagraph(%*d);"), 2, 0x400},
    {297, D(u"nextParagraph(%*d);"), 2, 0x400},
    {298, D(u"pageUp(%*d=1, true);"), 2, 0x400},
    {299, D(u"pageDown(%*d=1, true);"), 2, 0x400},
    {300, D(u"startOfDocument(%*d=1, true);"), 2, 0x400},
    {301, D(u"startOfLine(%*d=1, true);"), 2, 0x400},
    {302, D(u"endOfDocument(%*d=1, true);"), 2, 0x400},
    {303, D(u"endOfLine(%*d=1, true);"), 2, 0x400},
    {304, D(u"arrowUp(%*d=1, true);"), 2, 0x400},
    {305, D(u"arrowDown(%*d=1, true);"), 2, 0x400},
    {306, D(u"arrowLeft(%*d=1, true);"), 2, 0x400},
    {307, D(u"arrowRight(%*d=1, true);"), 2, 0x400},
    {308, D(u"previousWord(%*d=1, true);"), 2, 0x400},
    {309, D(u"nextWord(%*d=1, true);"), 2, 0x400},
    {310, D(u"previousParagraph(%*d=1, true);"), 2, 0x400},
    {311, D(u"nextParagraph(%*d=1, true);"), 2, 0x400},
    {312, D(u"selectAll();"), 0, 0x400},
    {22, D(u"clipCut();"), 0, 0},
    {281, D(u"clipCopy();"), 0, 0x400},
    {88, D(u"clipPaste();"), 0, 0x1},
    {244, D(u"clipPasteText();"), 0, 0},
    {282, D(u"clipCopyText();"), 0, 0},
    {43, D(u"insertHTML(%S);"), 0, 0x1},
    {44, D(u"insertHTML(%S);"), 0, 0x1},
    {167, D(u"insertHTML(%S, false);"), 0, 0x1000001},
    {81, D(u"insertLibraryItem(%S);"), 0, 0x1},
    {279, u"tl.snippetPalette.insertSnippet(%S);", 0, 0},
    {17, D(u"applyCharacterMarkup(%S);"), 0, 0},
    {127, D(u"applyCharacterMarkup('b');"), 0, 0},
    {128, D(u"applyCharacterMarkup('i');"), 0, 0},
    {129, D(u"applyCharacterMarkup('u');"), 0, 0},
    {18, D(u"removeCharacterMarkup(%S);"), 0, 0},
    {130, D(u"removeCharacterMarkup('b');"), 0, 0},
    {131, D(u"removeCharacterMarkup('i');"), 0, 0},
    {132, D(u"removeCharacterMarkup('u');"), 0, 0},
    {33, D(u"applyFontMarkup(%S, %S);"), 0, 0},
    {134, D(u"applyFontMarkup('face', %S);"), 0, 0},
    {135, D(u"applyFontMarkup('size', %S);"), 0, 0},
    {136, D(u"applyFontMarkup('color', %S);"), 0, 0},
    {34, D(u"removeFontMarkup(%S);"), 0, 0},
    {137, D(u"removeFontMarkup('face');"), 0, 0},
    {138, D(u"removeFontMarkup('size');"), 0, 0},
    {139, D(u"removeFontMarkup('color');"), 0, 0},
    {11, D(u"setTextAlignment(%S);"), 0, 0},
    {14, D(u"setTextFormat(%S);"), 0, 0},
    {223, D(u"applyHTMLStyle(%S);"), 0, 0},
    {235, D(u"wrapTag(%S);"), 0, 0},
    {12, D(u"exitBlock();"), 0, 0},
    {13, D(u"newBlock();"), 0, 0},
    {172, D(u"newBlock();"), 0, 0},
    {109, D(u"stripTag();"), 0, 0},
    {62, D(u"setListTag(%S);"), 0, 0},
    {64, D(u"setListTag(%S);"), 0, 0},
    {65, D(u"setListTag('');"), 0, 0},
    {63, D(u"indent();"), 0, 0},
    {66, D(u"outdent();"), 0, 0},
    {108, D(u"applyCSSStyle('', %S%*S);"), 0, 0},
    {148, D(u"setLinkTarget(%S);"), 0, 0},
    {149, D(u"setLinkTarget('');"), 0, 0},
    {150, D(u"setLinkHref(%S%*S);"), 0, 0},
    {151, D(u"removeLink();"), 0, 0},
    {236, D(u"setAttribute(%S, %S);"), 0, 0x290004},
    {194, D(u"setAttributeWithErrorChecking(%S, %S);"), 0, 0x290006},
    {196, D(u"setAttributeWithErrorChecking(%S, %S);"), 0, 0x294006},
    {195, D(u"setAttributeWithErrorChecking(%S, '');"), 0, 0x290006},
    {197, D(u"setAttributeWithErrorChecking(%S, '');"), 0, 0x294006},
    {198, D(u"setAttributeWithErrorChecking('border', %S);"), 0, 0x290004},
    {199, D(u"setAttributeWithErrorChecking('border', '');"), 0, 0x290004},
    {200, D(u"setAttributeWithErrorChecking('align', %S);"), 0, 0x290004},
    {201, D(u"setAttributeWithErrorChecking('align', '');"), 0, 0x290004},
    {202, D(u"setAttributeWithErrorChecking('bgcolor', %S);"), 0, 0x294004},
    {203, D(u"setAttributeWithErrorChecking('bgcolor', '');"), 0, 0x294004},
    {204, D(u"setAttributeWithErrorChecking('background', %S);"), 0, 0x294004},
    {205, D(u"setAttributeWithErrorChecking('background', '');"), 0, 0x294004},
    {206, D(u"setAttributeWithErrorChecking('src', %S);"), 0, 0x290004},
    {207, D(u"setAttributeWithErrorChecking('src', '');"), 0, 0x290004},
    {208, D(u"setAttributeWithErrorChecking('alt', %S);"), 0, 0x294004},
    {209, D(u"setAttributeWithErrorChecking('alt', '');"), 0, 0x294004},
    {210, D(u"setAttributeWithErrorChecking('name', %S);"), 0, 0x290004},
    {211, D(u"setAttributeWithErrorChecking('name', '');"), 0, 0x290004},
    {212, D(u"setAttributeWithErrorChecking('id', %S);"), 0, 0x290004},
    {213, D(u"setAttributeWithErrorChecking('id', '');"), 0, 0x290004},
    {214, D(u"setAttributeWithErrorChecking('height', %S);"), 0, 0x290004},
    {215, D(u"setAttributeWithErrorChecking('height', '');"), 0, 0x290004},
    {216, D(u"setAttributeWithErrorChecking('width', %S);"), 0, 0x290004},
    {217, D(u"setAttributeWithErrorChecking('width', '');"), 0, 0x290004},
    {219, D(u"setAttributeWithErrorChecking('type', %S);"), 0, 0x290004},
    {152, D(u"setAttributeWithErrorChecking('width', %S);"), 0, 0x4},
    {153, D(u"setAttributeWithErrorChecking('height', %S);"), 0, 0x4},
    {154, D(u"setAttributeWithErrorChecking('left', %S);"), 0, 0x4},
    {155, D(u"setAttributeWithErrorChecking('top', %S);"), 0, 0x4},
    {156, D(u"setAttributeWithErrorChecking('visibility', %S);"), 0, 0x294004},
    {240, D(u"editAttribute(%S);"), 0, 0x290004},
    {182, D(u"resizeSelection(%S, %S);"), 0, 0x290004},
    {112, D(u"setTableCellTag(%S);"), 0, 0},
    {114, D(u"deleteTableRow();"), 0, 0},
    {116, D(u"setTableRows(%d);"), 0, 0},
    {118, D(u"insertTableRows(%d, %B);"), 0, 0},
    {119, D(u"mergeTableCells();"), 0, 0},
    {120, D(u"splitTableCell(%S, %d);"), 0, 0},
    {113, D(u"deleteTableColumn();"), 0, 0x2000000},
    {115, D(u"setTableColumns(%d);"), 0, 0x2000000},
    {117, D(u"insertTableColumns(%d, %B);"), 0, 0x2000000},
    {140, D(u"increaseRowspan();"), 0, 0},
    {141, D(u"increaseColspan();"), 0, 0},
    {142, D(u"decreaseRowspan();"), 0, 0},
    {143, D(u"decreaseColspan();"), 0, 0},
    {174, D(u"convertWidthsToPercent();"), 0, 0x290004},
    {175, D(u"convertWidthsToPixels();"), 0, 0x290004},
    {176, D(u"convertHeightsToPercent();"), 0, 0x290004},
    {177, D(u"convertHeightsToPixels();"), 0, 0x290004},
    {180, D(u"removeAllTableHeights();"), 0, 0x290004},
    {181, D(u"removeAllTableWidths();"), 0, 0x290004},
    {46, D(u"align(%S);"), 0, 0x4004},
    {57, D(u"align(%S);"), 0, 0x4004},
    {47, D(u"arrange(%S);"), 0, 0x4},
    {48, D(u"arrange(%S);"), 0, 0x294004},
    {58, D(u"arrange(%S);"), 0, 0x4004},
    {49, D(u"setLayerTag(%S);"), 0, 0x8000004},
    {147, D(u"makeSizesEqual(true, true);"), 0, 0x4},
    {146, D(u"makeSizesEqual(false, true);"), 0, 0x4},
    {145, D(u"makeSizesEqual(true, false);"), 0, 0x4},
    {60, D(u"makeSizesEqual(false, true);"), 0, 0x4004},
    {59, D(u"makeSizesEqual(true, false);"), 0, 0x4004},
    {50, D(u"moveSelectionBy(%d%d);"), 0, 0x4},
    {55, D(u"moveSelectionBy(%d%d)"), 0, 0x4004},
    {53, D(u"resizeSelectionBy(%d%d%d%d);"), 0, 0x4},
    {56, D(u"resizeSelectionBy(%d%d%d%d);"), 0, 0x4004},
    {24, D(u"convertLayersToTable();"), 0, 0},
    {30, D(u"convertTablesToLayers();"), 0, 0},
    {222, D(u"setTracingImageOpacity(%d);"), 0, 0},
    {218, D(u"setListBoxKind(%S);"), 0, 0},
    {165, D(u"setTextFieldKind('textarea');"), 0, 0},
    {166, D(u"setTextFieldKind('input');"), 0, 0},
    {243, D(u"setTextFieldKind('password');"), 0, 0},
    {5, D(u"applyTemplate(%S);"), 0, 0x2},
    {68, D(u"newEditableRegion(true);"), 0, 0},
    {77, D(u"newEditableRegion(true);"), 0, 0},
    {78, D(u"newEditableRegion(true);"), 0, 0},
    {69, D(u"newEditableRegion(false);"), 0, 0},
    {70, D(u"newOptionalRegion();"), 0, 0},
    {71, D(u"newRepeatingRegion();"), 0, 0},
    {72, D(u"makeRepeatingEntry();"), 0, 0},
    {73, D(u"moveRepeatEntry('up');"), 0, 0},
    {74, D(u"moveRepeatEntry('down');"), 0, 0},
    {75, D(u"moveRepeatEntry('listBegin');"), 0, 0},
    {76, D(u"moveRepeatEntry('listEnd');"), 0, 0},
    {92, D(u"detachFromTemplate();"), 0, 0},
    {237, D(u"detachFromLibrary();"), 0, 0},
    {21, D(u"convertToXHTML();"), 0, 0},
    {133, D(u"convertTo30();"), 0, 0},
    {178, u"tl.createDocument();", 0, 0x140281},
    {179, u"tl.openDocument(%S);", 0, 0x140281},
    {224, u"tl.findNext();", 0, 0x400},
    {227, u"tl.replace();", 0, 0},
    {283,
     u"tl.setUpFind({searchString: %S, searchSource: %B, matchCase: %B, ignoreWhitespace: %B, "
     u"useRegularExpressions: %B, searchWhat: %S});\ntl.findNext();",
     0, 0x400},
    {225,
     u"tl.setUpFindReplace({searchString: %S, replaceString: %S, searchSource: %B, matchCase: %B, "
     u"ignoreWhitespace: %B, useRegularExpressions: %B, searchWhat: %S});\ntl.findNext();",
     0, 0x400},
    {31,
     u"tl.setUpFindReplace({searchString: %S, replaceString: %S, searchSource: %B, matchCase: %B, "
     u"ignoreWhitespace: %B, useRegularExpressions: %B, searchWhat: %S});\ntl.replace();",
     0, 0},
    {32,
     u"tl.setUpFindReplace({searchString: %S, replaceString: %S, searchSource: %B, matchCase: %B, "
     u"ignoreWhitespace: %B, useRegularExpressions: %B, searchWhat: %S});\ntl.replaceAll();",
     0, 0},
    {226, u"tl.setUpComplexFind(%S%S);\ntl.findNext();", 0, 0x400},
    {228, u"tl.setUpComplexFindReplace(%S%S);\ntl.findNext();", 0, 0x400},
    {229, u"tl.setUpComplexFindReplace(%S%S);\ntl.findNext();\ntl.replace();", 0, 0},
    {230, u"tl.setUpComplexFindReplace(%S%S);\ntl.replaceAll();", 0, 0},
    {157, u"tl.timelineInspector.setAutoplay(true);", 0, 0x10000},
    {158, u"tl.timelineInspector.setLoop(true);", 0, 0x10000},
    {159, u"tl.timelineInspector.setAutoplay(false);", 0, 0x10000},
    {160, u"tl.timelineInspector.setLoop(false);", 0, 0x10000},
    {171, u"tl.timelineInspector.setCurrentFrame(%d);", 0, 0x150000},
    {101, u"tl.behaviorInspector.moveBehaviorUp(tl.behaviorInspector.getSelectedBehavior());", 0, 0x10000},
    {102, u"tl.behaviorInspector.moveBehaviorDown(tl.behaviorInspector.getSelectedBehavior());", 0, 0x10000},
    {239, u"tl.runCommand(%S);", 0, 0x800002},
    {256, u"tl.sbi.deleteServerBehavior()", 0, 0x4000000},
    {187, D(u"doSharpenDOwn();"), 0, 0x290004},
};

// One flag value with the opcodes that share it, the reverse of Entry, where each opcode brings
// its own flags. An opcode belongs in one group only, because a later group would replace the
// value of an earlier one.
struct FlagGroup {
  uint32_t flags;
  // An initializer_list only refers to its numbers and does not own them. The arrays behind it
  // live as long as kFlagOnly does, which is the whole program; a FlagGroup copied from a
  // shorter-lived one would be left pointing at dead storage.
  std::initializer_list<int> opcodes;
};

// Flags of the operations without a script form (those not named have 0).
const FlagGroup kFlagOnly[] = {
    {0x290004, {3, 183, 184, 185, 186, 188, 189, 190, 242}},
    {0x294004, {4, 161, 220}},
    {0x550000, {7, 9, 10}},
    {0x150000, {8, 121}},
    {0xa0008, {15}},
    {0x140000, {20, 25, 87, 126, 169}},
    {0x140281, {26}},
    {0x150800, {28}},
    {0x1f0800, {29}},
    {0x1e2000, {45}},
    {0x4, {51, 61, 80, 265, 266, 270, 271, 272, 274, 275, 276, 277}},
    {0x8000004, {52}},
    {0x4004, {54}},
    {0x60, {67, 83, 84}},
    {0x20, {85, 86}},
    {0x1001, {90, 123}},
    {0x40100, {91}},
    {0x8000, {93}},
    {0x140201, {96}},
    {0x10000, {97, 99, 100}},
    {0x1000002, {98}},
    {0x800002, {103, 232, 233, 234}},
    {0xe0400, {125}},
    {0x1000001, {168}},
    {0x400, {231}},
    {0x2290004, {241}},
    {0xe0402, {254}},
    {0x4000001, {255}},
    {0x4000000, {257}},
};

using Table = std::array<EditDescriptorInfo, kEditOpcodeCount + 1>;

// Works in layers, and the order matters: the defaults must come first because they assign whole
// rows, which would wipe out templates and flags set earlier. An opcode in neither list, such as
// 0, keeps its default row with an empty template, merge kind 0 and no flags.
Table BuildTable() {
  Table table{};
  // Puts the row of opcode n at index n, which the two loops below rely on. The label id follows
  // from the opcode: 122 gets 24000 + 122 = 24122.
  for (int op = 0; op < kEditOpcodeCount; ++op) table[op] = {op, kEditLabelIdBase + op, u"", 0, 0};
  // Overwrites three fields and leaves the opcode and label id from the default row. The index is
  // not checked, so an entry for a new opcode above 312 needs a larger kEditOpcodeCount first; 313
  // would be overwritten by the closing row, and anything higher would write past the array.
  for (const Entry& e : kScripted) {
    EditDescriptorInfo& row = table[e.opcode];
    row.scriptTemplate = e.scriptTemplate;
    row.mergeKind = e.mergeKind;
    row.flags = e.flags;
  }
  for (const FlagGroup& g : kFlagOnly) {
    // Assigns the flags and does not add to them, so an opcode that also stood in kScripted would
    // lose the flags given there. No opcode is in both lists now. The template stays empty: opcode
    // 15 ends up with flags 0xa0008 and no script form.
    for (int op : g.opcodes) table[op].flags = g.flags;
  }
  // The array has kEditOpcodeCount + 1 rows to make room for this one at index 313. Loops over the
  // table get no length and stop at opcode -1, so it has to stay last.
  table[kEditOpcodeCount] = {-1, 0, u"", 0, 0};
  return table;
}

}  // namespace

const EditDescriptorInfo* EditOpcodeTable() {
  // A local static is initialized on the first call, once even when several threads arrive
  // together. The table is never changed or freed while the program runs, so callers may keep the
  // returned pointer and pointers to its rows.
  static const Table table = BuildTable();
  return table.data();
}

// The end test runs before the comparison, so asking for -1 gives nullptr and not the closing row.
// Asking for 313 or more walks through all the rows and gives nullptr too. Callers have to check
// the result before using it.
const EditDescriptorInfo* LookupEditOpcode(int opcode) {
  for (const EditDescriptorInfo* row = EditOpcodeTable(); row->opcode != -1; ++row) {
    if (row->opcode == opcode) return row;
  }
  return nullptr;
}

// An opcode outside the table answers 0, the same as a listed operation without flags such as 122,
// so a flag test on an unknown opcode is simply false. Use LookupEditOpcode where the difference
// matters.
uint32_t GetEditOpcodeFlags(int opcode) {
  const EditDescriptorInfo* row = LookupEditOpcode(opcode);
  return row ? row->flags : 0;
}
