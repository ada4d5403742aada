// How an element takes part in a line (its layout role), and its float and
// clear, from its tag, attributes and display class.
#pragma once

#include "engine/model/names/tag_ids.h"

struct Run;

enum LayoutRole : int {
  kRoleLineBreak = 0,
  kRoleBlockBoundary = 1,
  kRoleInlineObject = 2,
  kRoleParagraphBlock = 3,
  kRoleInlineFlow = 4,
};

// View display flags that show otherwise hidden content.
inline constexpr int kShowNamedAnchors = 0x1;
inline constexpr int kShowScripts = 0x2;
inline constexpr int kShowStyles = 0x4;
inline constexpr int kShowComments = 0x8;
inline constexpr int kShowMaps = 0x10;
inline constexpr int kShowHiddenFields = 0x40;
inline constexpr int kShowRelativeSpans = 0x200;
inline constexpr int kShowKwObjects = 0x400;
inline constexpr int kShowNoscript = 0x200000;
inline constexpr int kShowDisplayNone = 0x800000;

// The KWOBJECT element, listed in the tag-name table as IBOBJECT.
inline constexpr int kKwObjectTag = TAG_IBOBJECT;

// The ways of asking for an element's role that an answer looked at: an
// answer holds for every way that differs only in what it did not look at.
enum LayoutRoleInputs : int {
  kRoleReadItemStart = 1,
  kRoleReadListStart = 2,
  kRoleReadEntering = 4,
};

// What an element's role depends on besides its tag and attributes.
struct ElementRoleFacts {
  int displayClass = 0;   // display_class.h
  bool absolute = false;  // IsAbsoluteLayer
  bool relative = false;  // IsRelativeLayer
  int floatSide = 0;      // the resolver's float, by CSS or ALIGN
  // AlignFloatOf the element, or -1 until it is read: a float that CSS did
  // not give is the ALIGN one.
  int alignFloat = -1;
};

// hasDocument tells whether positioned layers count as layers. The inputs
// the answer looked at are added to *inputsRead.
int LayoutRoleOf(Run* run, const ElementRoleFacts& facts, int entering, Run* listStart, int atItemStart, int viewFlags,
                 bool hasDocument, int* inputsRead);

// 0 none, 1 left, 2 right, from ALIGN on APPLET, EMBED, IMG, OBJECT and TABLE.
int AlignFloatOf(Run* run);
// 0 none, 1 left, 2 right, 3 both, from CLEAR on BR.
int BrClearOf(Run* run);
// ALIGN compared over the value's own length, any case: 1 left, 2 right,
// 3 center, 4 justify, 0 for anything else.
int ParseAlignValue(const char16_t* value);
// Case-insensitive comparison of an attribute value with a keyword.
bool AttrIs(Run* run, int attrId, const char16_t* keyword);
