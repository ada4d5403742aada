// DocState: the formatting state of a range of the page, as the toolbars, the
// property inspector and the script API ask for it (is it bold, which block
// format, font, alignment, list, link or table), every answer tri-state: 1
// holds everywhere, 0 nowhere, 2 mixed or undetermined. It also keeps the
// caret's pending formatting, applied to the next typed text.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

// Style property values at a place: property id -> value, 17 buckets, nodes
// allocated ten at a time.
class StylePropertyValues {
 public:
  void Construct();
  void Set(int propertyId, const CString& value);
  // None when the property has no value.
  const CString* Find(int propertyId) const;
  // 1 with the value text when the property has a value, else 0.
  int Lookup(int propertyId, CString& text) const {
    const CString* value = Find(propertyId);
    if (!value) return 0;
    text = *value;
    return 1;
  }

 private:
  struct Node {
    Node* next;
    int id;
    CString value;
  };
  static constexpr int kBuckets = 17;
  static constexpr int kNodesPerBlock = 10;
  Node* buckets_[kBuckets] = {};
  std::vector<std::unique_ptr<Node[]>> blocks_;
  int usedInBlock_ = kNodesPerBlock;
};

// The document's style resolver as the formatting state needs it.
class IDocStyleResolver {
 public:
  virtual ~IDocStyleResolver() = default;
  // Fills values (by STYLE_PROPERTY_ID) for the place; false when they cannot be computed.
  virtual bool ResolveStyle(const RunPos& at, StylePropertyValues* values) = 0;
};

// Where pending formatting goes: each returns a negative value to stop.
class ICorvelDocStateDeferred {
 public:
  virtual ~ICorvelDocStateDeferred() = default;
  virtual int Begin() = 0;
  virtual int ApplyCharacterTag(int tagId) = 0;
  virtual int RemoveCharacterTag(int tagId) = 0;
  virtual int SetFontFace(const CString& text, int applyWord) = 0;
  virtual int SetFontSize(const CString& text, int applyWord) = 0;
  virtual int SetFontColor(const CString& text, int applyWord) = 0;
  virtual int SetClass(const CString& text, int applyWord) = 0;
};

class ICorvelDocState {
 public:
  virtual ~ICorvelDocState() = default;
  virtual void Invalidate() = 0;
  virtual void CapturePending() = 0;
  virtual void KeepPendingOnce() = 0;
  virtual HRESULT Compute(const RunRange& range) = 0;
  virtual void GetRange(RunRange* out) const = 0;
  virtual void SetRange(const RunRange& range) = 0;
  virtual int GetCharacterTag(const RunRange& range, int tag) = 0;
  virtual int GetBlockFormat(const RunRange& range, Run** out) = 0;
  virtual int GetFontFace(const RunRange& range, CString* out) = 0;
  virtual int GetFontSize(const RunRange& range, CString* out) = 0;
  virtual int GetFontColor(const RunRange& range, CString* out) = 0;
  virtual int GetClass(const RunRange& range, CString* out) = 0;
  virtual int IsAlignment(const RunRange& range, int value, int* out) = 0;
  virtual int GetList(const RunRange& range, int tag, Run** out) = 0;
  virtual int GetLink(const RunRange& range, Run** out) = 0;
  virtual int GetTable(const RunRange& range, Run** out) = 0;
  virtual int GetTableRow(const RunRange& range, Run** out) = 0;
  virtual int GetTableCell(const RunRange& range, Run** out) = 0;
  virtual int GetElementProperty(const RunRange& range, int tag, int* out) = 0;
  virtual int ApplyPending(ICorvelDocStateDeferred* target) = 0;
  virtual HRESULT TogglePendingCharacterTag(const RunRange& range, int tag) = 0;
  virtual HRESULT SetPendingFontFace(const RunRange& range, const CString* text, int applyWord) = 0;
  virtual HRESULT SetPendingFontSize(const RunRange& range, const CString* text, int applyWord) = 0;
  virtual HRESULT SetPendingFontColor(const RunRange& range, const CString* text, int applyWord) = 0;
  virtual HRESULT SetPendingClass(const RunRange& range, const CString& text) = 0;
};

// Alignment values.
enum DocAlignment : int {
  kAlignUndetermined = 0,
  kAlignNone = 1,
  kAlignLeft = 2,
  kAlignCenter = 3,
  kAlignRight = 4,
  kAlignJustify = 5,
  kAlignOther = 6,
};

// Property indexes.
enum DocProperty : int {
  kPropBlockFormat = 1,
  kPropSub = 2,
  kPropSup = 3,
  kPropBig = 4,
  kPropSmall = 5,
  kPropLink = 6,
  kPropLang = 7,
  kPropForm = 8,
  kPropBaseFont = 9,
  kPropFont = 10,
  kPropFace = 11,
  kPropSize = 12,
  kPropColor = 13,
  kPropOrderedList = 14,
  kPropUnorderedList = 15,
  kPropDefinitionList = 16,
  kPropMenu = 17,
  kPropDir = 18,
  kPropCenter = 19,
  kPropAlignment = 20,
  kPropDiv = 21,
  kPropTable = 22,
  kPropTableRow = 23,
  kPropTableCell = 24,
  kPropSpan = 25,
  kPropClass = 26,
  kPropertyCount = 27,
};

// Character-tag bit of a tag, 0 when it is not a character tag.
DWORD DocCharacterTagBit(int tag);
// The tag at an index of the character-tag table (in its order) with its bit;
// -1 past the end.
int DocCharacterTagAt(int index, DWORD* bit);
// Property index of a tag, 0 when none.
int DocPropertyIndex(int tag);

// Without memory, none. The style resolver may be none.
std::unique_ptr<ICorvelDocState> CreateDocState(IDocStyleResolver* styles);
