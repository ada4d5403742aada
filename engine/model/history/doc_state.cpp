// Computing the formatting state of a range and the caret's pending state.
#include "engine/model/history/doc_state.h"

#include <new>

#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"

namespace {

constexpr DWORD kAllBits = 0xffffffffu;
constexpr DWORD Bit(int index) { return 1u << index; }
// Bit 27, one above kPropClass, so in pendingProps_ it cannot meet the bit of a property.
constexpr DWORD kPendingClassBit = 0x8000000u;
constexpr DWORD kFontTextBits = Bit(kPropFace) | Bit(kPropSize) | Bit(kPropColor);

// Formatting in force at one place of the walk. The propBits serve Merge's comparison; the answers
// are read from runs, counters, alignment and the texts. A bit can be clear while its run is set,
// which marks a nested element of the same kind.
struct FormatSet {
  DWORD tagBits = 0;
  DWORD propBits = 0;
  Run* runs[kPropertyCount] = {};
  int counters[4] = {};  // SUB, SUP, BIG, SMALL
  int alignment = kAlignNone;
  CString face, size, color, cls;
};

bool CarriesAlignment(const Run* run) {
  switch (run->tag) {
    case TAG_P:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_DIV:
    case TAG_HR:
    case TAG_QV_BEGINLOCK:
    case TAG_QV_ENDLOCK: return run->IsTagged();
    default: return false;
  }
}

// CENTER needs no attribute. Otherwise the name's place in kNames is added to kAlignLeft, so
// center at place 1 gives 3, kAlignCenter; the table must keep the enum's order. A nonempty value
// outside the table gives kAlignOther.
int AlignmentOf(const Run* run) {
  if (run->tag == TAG_CENTER) return kAlignCenter;
  CString value;
  run->attrs.GetValueString(ATTR_ALIGN, u"", value);
  if (value.IsEmpty()) return kAlignNone;
  static constexpr const char16_t* kNames[] = {u"left", u"center", u"right", u"justify"};
  for (int i = 0; i < 4; ++i)
    if (value.CompareNoCase(kNames[i]) == 0) return kAlignLeft + i;
  return kAlignOther;
}

// The alignment the ancestors from run upward give.
int AlignmentFrom(const Run* run) {
  for (; run; run = run->parent) {
    if (!run->IsTagged()) continue;
    if (run->tag == TAG_TD || run->tag == TAG_TH) return kAlignUndetermined;
    if (run->tag == TAG_CENTER) return kAlignCenter;
    if (CarriesAlignment(run)) {
      const int alignment = AlignmentOf(run);
      if (alignment != kAlignNone) return alignment;
    }
  }
  return kAlignNone;
}

// True when the nearest LI at or above the run belongs to this very list. Text in a UL nested in
// an item of an OL meets the inner LI first, whose nearest list is the UL, so for the OL the
// answer is false. A run in the list but in no item gives false too.
bool InItemOf(const Run* at, const Run* list) {
  for (const Run* run = at; run && run != list; run = run->parent)
    if (run->IsTagged() && run->tag == TAG_LI) {
      for (const Run* up = run->parent; up; up = up->parent)
        if (up->IsTagged() && (up->tag == TAG_OL || up->tag == TAG_UL || up->tag == TAG_MENU || up->tag == TAG_DIR))
          return up == list;
      return false;
    }
  return false;
}

int Tri(bool uniform, bool value) { return uniform ? (value ? 1 : 0) : 2; }

// Computes the state once per range and answers later questions from it. Compute fills first_ from
// the start's ancestors, then walks the range; the walker callbacks update the active set and call
// Merge, which clears uniform bits where places differ. The getters call Compute themselves and
// read first_ together with the uniform bits, with pending choices taking precedence for character
// tags and font texts.
class DocState final : public ICorvelDocState {
 public:
  explicit DocState(IDocStyleResolver* styles) : styles_(styles) {}

  // An unset range has type 0, which Compute does not accept as a cache hit, so the next question
  // recomputes. This is needed after the page changes, since Compute compares ranges and not
  // content.
  void Invalidate() override { cached_ = RunRange(); }
  void KeepPendingOnce() override { keepPendingOnce_ = true; }
  void GetRange(RunRange* out) const override { *out = cached_; }
  // Changes the cache key without recomputing: a following Compute for this range, if its type is
  // not 0, keeps the state and the pending choices already held.
  void SetRange(const RunRange& range) override { cached_ = range; }
  void CapturePending() override;
  HRESULT Compute(const RunRange& range) override;
  int GetCharacterTag(const RunRange& range, int tag) override;
  int GetBlockFormat(const RunRange& range, Run** out) override { return RunQuery(range, kPropBlockFormat, out); }
  int GetFontFace(const RunRange& range, CString* out) override { return FontQuery(range, 0, out); }
  int GetFontSize(const RunRange& range, CString* out) override { return FontQuery(range, 1, out); }
  int GetFontColor(const RunRange& range, CString* out) override { return FontQuery(range, 2, out); }
  int GetClass(const RunRange& range, CString* out) override;
  int IsAlignment(const RunRange& range, int value, int* out) override;
  int GetList(const RunRange& range, int tag, Run** out) override;
  int GetLink(const RunRange& range, Run** out) override { return RunQuery(range, kPropLink, out); }
  int GetTable(const RunRange& range, Run** out) override { return RunQuery(range, kPropTable, out); }
  int GetTableRow(const RunRange& range, Run** out) override { return RunQuery(range, kPropTableRow, out); }
  int GetTableCell(const RunRange& range, Run** out) override { return RunQuery(range, kPropTableCell, out); }
  int GetElementProperty(const RunRange& range, int tag, int* out) override;
  int ApplyPending(ICorvelDocStateDeferred* target) override;
  HRESULT TogglePendingCharacterTag(const RunRange& range, int tag) override;
  HRESULT SetPendingFontFace(const RunRange& range, const CString* text, int applyWord) override {
    return SetPendingFont(range, 0, text, applyWord);
  }
  HRESULT SetPendingFontSize(const RunRange& range, const CString* text, int applyWord) override {
    return SetPendingFont(range, 1, text, applyWord);
  }
  HRESULT SetPendingFontColor(const RunRange& range, const CString* text, int applyWord) override {
    return SetPendingFont(range, 2, text, applyWord);
  }
  HRESULT SetPendingClass(const RunRange& range, const CString& text) override;

 private:
  // Until the first Merge the walk updates first_; afterwards it updates second_ and first_ stays
  // as the fixed reference.
  FormatSet& Active() { return secondInUse_ ? second_ : first_; }
  void Enter(FormatSet& set, Run* element);
  void Leave(FormatSet& set, Run* element);
  void EnterAncestors(FormatSet& set, Run* run);
  void ListCheck(FormatSet& set, const Run* at);
  void Merge();
  bool TagApplies(int tag, DWORD bit);
  int RunQuery(const RunRange& range, int index, Run** out);
  int FontQuery(const RunRange& range, int which, CString* out);
  HRESULT SetPendingFont(const RunRange& range, int which, const CString* text, int applyWord);
  static int OnText(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnEmptyTag(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnObject(RunWalker* walker, Run* run, int kind, int leaving, void* user);

  IDocStyleResolver* styles_;
  RunRange cached_;
  FormatSet first_;
  FormatSet second_;
  bool secondInUse_ = false;
  DWORD uniformTags_ = kAllBits;
  DWORD uniformProps_ = kAllBits;
  // The mask says which tags have a pending choice, the values whether it is on or off; a value
  // bit counts only where its mask bit is set.
  DWORD pendingTagMask_ = 0;
  DWORD pendingTagValues_ = 0;
  DWORD pendingProps_ = 0;
  CString pendingFont_[3];
  int pendingApply_[3] = {};
  CString pendingClass_;
  bool keepPendingOnce_ = false;
};

// Drops an ordered or unordered list when the run is not in one of its own items, so text directly
// in the list, outside an LI, does not count as listed.
void DocState::ListCheck(FormatSet& set, const Run* at) {
  for (int index : {kPropOrderedList, kPropUnorderedList})
    if (set.runs[index] && !InItemOf(at, set.runs[index])) {
      set.runs[index] = nullptr;
      set.propBits &= ~Bit(index);
    }
}

void DocState::Enter(FormatSet& set, Run* element) {
  const int tag = element->tag;
  if (DWORD bit = DocCharacterTagBit(tag)) set.tagBits |= bit;
  const int index = DocPropertyIndex(tag);
  if (index) {
    set.propBits |= Bit(index);
    switch (index) {
      case kPropBlockFormat:
        // A second block format clears the bit, yet a run is still held: a nested P leaves the
        // outer run as the answer, another nested tag replaces it.
        if (set.runs[index]) {
          set.propBits &= ~Bit(index);
          if (tag != TAG_P) set.runs[index] = element;
        } else {
          set.runs[index] = element;
        }
        ListCheck(set, element);
        break;
      // Counted because these can nest: the property ends only when Leave brings the counter back
      // to 0.
      case kPropSub:
      case kPropSup:
      case kPropBig:
      case kPropSmall: ++set.counters[index - kPropSub]; break;
      case kPropFont: {
        if (set.runs[index]) set.propBits &= ~Bit(index);
        set.runs[index] = element;
        CString* texts[] = {&set.face, &set.size, &set.color};
        const int attrs[] = {ATTR_FACE, ATTR_SIZE, ATTR_COLOR};
        for (int i = 0; i < 3; ++i) {
          element->attrs.GetValueString(attrs[i], u"", *texts[i]);
          if (!texts[i]->IsEmpty()) set.propBits |= Bit(kPropFace + i);
        }
        break;
      }
      case kPropCenter:
        set.runs[index] = element;
        set.alignment = kAlignCenter;
        set.propBits |= Bit(kPropAlignment);
        break;
      // A cell starts with no character tags, no block format and an undetermined alignment, the
      // value AlignmentFrom also gives when it meets a cell.
      case kPropTableCell:
        set.runs[index] = element;
        set.alignment = kAlignUndetermined;
        set.propBits |= Bit(kPropAlignment);
        set.tagBits = 0;
        set.runs[kPropBlockFormat] = nullptr;
        set.propBits &= ~Bit(kPropBlockFormat);
        uniformTags_ = kAllBits;
        break;
      case kPropSpan: set.runs[index] = element; break;
      default:
        if (tag == TAG_OL || tag == TAG_UL) {
          const int otherList = tag == TAG_OL ? kPropUnorderedList : kPropOrderedList;
          set.runs[otherList] = nullptr;
          set.propBits &= ~Bit(otherList);
        }
        if (index == kPropOrderedList || index == kPropUnorderedList || index == kPropDefinitionList ||
            index == kPropMenu || index == kPropDir || index == kPropForm || index == kPropDiv || index == kPropTable ||
            index == kPropTableRow)
          ListCheck(set, element);
        // A second run of the same kind clears the bit, so Merge finds a difference between text
        // at depth one and text at depth two although both hold a run with the same tag.
        if (set.runs[index]) set.propBits &= ~Bit(index);
        set.runs[index] = element;
        break;
    }
    if (tag == TAG_TABLE) {
      // Formatting outside a table does not reach into its cells.
      set.tagBits = 0;
      for (int& counter : set.counters) counter = 0;
      set.face.Empty();
      set.size.Empty();
      set.color.Empty();
      set.cls.Empty();
      set.propBits &= kFontTextBits | Bit(kPropClass) | Bit(kPropTable);
    }
  }
  if (tag == TAG_BLOCKQUOTE) ListCheck(set, element);
  if (CarriesAlignment(element)) {
    const int alignment = AlignmentOf(element);
    if (alignment != kAlignNone) {
      set.alignment = alignment;
      set.propBits |= Bit(kPropAlignment);
    }
  }
  CString cls;
  element->attrs.GetValueString(ATTR_CLASS, u"", cls);
  if (!cls.IsEmpty()) {
    set.cls = cls;
    set.propBits |= Bit(kPropClass);
  }
}

// Enters from the outermost ancestor inwards, the order in which a walk from the top would meet
// them, so that inner elements override outer ones.
void DocState::EnterAncestors(FormatSet& set, Run* run) {
  std::vector<Run*> path;
  for (Run* up = run; up; up = up->parent)
    if (up->IsTagged()) path.push_back(up);
  for (auto it = path.rbegin(); it != path.rend(); ++it) Enter(set, *it);
}

void DocState::Leave(FormatSet& set, Run* element) {
  const int tag = element->tag;
  if (DWORD bit = DocCharacterTagBit(tag)) set.tagBits &= ~bit;
  const int index = DocPropertyIndex(tag);
  if (index >= kPropSub && index <= kPropSmall) {
    if (--set.counters[index - kPropSub] <= 0) {
      set.counters[index - kPropSub] = 0;
      set.propBits &= ~Bit(index);
    }
  } else if (index) {
    set.propBits &= ~Bit(index);
    set.runs[index] = nullptr;
  }
  // Each text is looked up on its own: after an inner FONT closes, the face may come from one
  // outer FONT and the color from another. The nearest ancestor with a nonempty value wins.
  if (tag == TAG_FONT) {
    CString* texts[] = {&set.face, &set.size, &set.color};
    const int attrs[] = {ATTR_FACE, ATTR_SIZE, ATTR_COLOR};
    for (int i = 0; i < 3; ++i) {
      texts[i]->Empty();
      set.propBits &= ~Bit(kPropFace + i);
      for (Run* up = element->parent; up; up = up->parent) {
        if (!up->IsTagged() || up->tag != TAG_FONT) continue;
        up->attrs.GetValueString(attrs[i], u"", *texts[i]);
        if (!texts[i]->IsEmpty()) {
          set.propBits |= Bit(kPropFace + i);
          break;
        }
      }
    }
  }
  // Worked out again from the parent, as no stack of earlier alignments is kept.
  if (tag == TAG_CENTER || tag == TAG_TD || tag == TAG_TH || CarriesAlignment(element))
    set.alignment = AlignmentFrom(element->parent);
  if (tag == TAG_TABLE) {
    // The state outside the table comes back from its ancestors.
    set = FormatSet();
    EnterAncestors(set, element->parent);
  }
  CString cls;
  element->attrs.GetValueString(ATTR_CLASS, u"", cls);
  if (!cls.IsEmpty()) {
    set.cls.Empty();
    set.propBits &= ~Bit(kPropClass);
    for (Run* up = element->parent; up; up = up->parent) {
      if (!up->IsTagged() || !(up->tag == TAG_SPAN || DocPropertyIndex(up->tag) == kPropBlockFormat)) continue;
      up->attrs.GetValueString(ATTR_CLASS, u"", set.cls);
      if (!set.cls.IsEmpty()) {
        set.propBits |= Bit(kPropClass);
        break;
      }
    }
  }
}

// Samples the active set at a place that counts. The first call only copies first_ and moves the
// walk on to second_; later calls compare the two and clear the uniform bits that differ. For a
// bold word followed by a plain one, B is set in first_.tagBits and clear in second_.tagBits, the
// XOR keeps B, and GetCharacterTag answers 2 unless a choice is pending.
void DocState::Merge() {
  if (!secondInUse_) {
    second_ = first_;
    secondInUse_ = true;
    return;
  }
  uniformTags_ &= ~(first_.tagBits ^ second_.tagBits);
  DWORD differ = first_.propBits ^ second_.propBits;
  for (int index = 1; index < kPropertyCount; ++index) {
    const Run* a = first_.runs[index];
    const Run* b = second_.runs[index];
    // Runs are compared by tag and not by identity: two separate P elements agree, while a run
    // against none differs.
    if (!a != !b || (a && a->tag != b->tag)) differ |= Bit(index);
  }
  if (first_.face != second_.face) differ |= Bit(kPropFace);
  if (first_.size != second_.size) differ |= Bit(kPropSize);
  if (first_.color != second_.color) differ |= Bit(kPropColor);
  if (first_.cls != second_.cls) differ |= Bit(kPropClass);
  if (first_.alignment != second_.alignment) differ |= Bit(kPropAlignment);
  uniformProps_ &= ~differ;
}

int DocState::OnText(RunWalker*, Run* run, int, int, void* user) {
  DocState* self = static_cast<DocState*>(user);
  const RunRange& range = self->cached_;
  int offset = 0, count = -1;
  range.OffsetsInRun(run, &offset, &count);
  const int length = run->TextLengthFrom(0);
  const int end = count < 0 ? length : offset + count;
  if (end <= offset) return kWalkContinue;
  const char16_t* chars = nullptr;
  const int got = run->GetTextSpan(offset, &chars, end - offset);
  // Text made only of spaces, tabs and line breaks is no sample, so white space between two bold
  // elements does not turn bold into mixed. A no-break space counts as text.
  bool blank = true;
  for (int i = 0; i < got && blank; ++i)
    blank = chars[i] == u' ' || chars[i] == u'\t' || chars[i] == u'\r' || chars[i] == u'\n';
  if (blank) return kWalkContinue;
  self->ListCheck(self->Active(), run);
  self->Merge();
  return kWalkContinue;
}

int DocState::OnEmptyTag(RunWalker*, Run*, int, int, void* user) {
  static_cast<DocState*>(user)->Merge();
  return kWalkContinue;
}

int DocState::OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  DocState* self = static_cast<DocState*>(user);
  // For a block, Merge runs while the set describes its outside: before Enter and after Leave. A
  // range that crosses a block's edge therefore samples the surrounding state too.
  const bool block = run->IsBlockElement(false);
  if (!leaving) {
    if (block) self->Merge();
    self->Enter(self->Active(), run);
  } else {
    self->Leave(self->Active(), run);
    if (block) self->Merge();
  }
  return kWalkContinue;
}

int DocState::OnObject(RunWalker*, Run*, int, int leaving, void* user) {
  // The children are skipped, so formatting inside the object does not enter the state; the object
  // counts as one sample, taken on the leaving call.
  if (!leaving) return kWalkSkipChildren;
  static_cast<DocState*>(user)->Merge();
  return kWalkContinue;
}

HRESULT DocState::Compute(const RunRange& range) {
  if (range == cached_ && range.type != 0) return S_OK;
  cached_ = range;
  first_ = FormatSet();
  second_ = FormatSet();
  secondInUse_ = false;
  uniformTags_ = uniformProps_ = kAllBits;
  // Pending choices belong to one range: computing another drops them unless KeepPendingOnce or
  // CapturePending asked to carry them over. A cache hit returns earlier and does not use up the
  // flag.
  if (keepPendingOnce_) {
    keepPendingOnce_ = false;
  } else {
    pendingTagMask_ = pendingTagValues_ = pendingProps_ = 0;
    for (CString& text : pendingFont_) text.Empty();
    for (int& word : pendingApply_) word = 0;
    pendingClass_.Empty();
  }
  Run* startRun = range.start.run;
  if (!startRun) {
    uniformTags_ = uniformProps_ = pendingTagMask_ = 0;
    cached_ = RunRange();
    return E_FAIL;
  }
  // The start's ancestors give the reference state. For a caret this is the whole answer, and with
  // the uniform bits still full nothing comes out as mixed.
  EnterAncestors(first_, range.start.GetContainer());
  ListCheck(first_, startRun);
  // A range from just before to just after one TABLE describes the table itself; its cells are not
  // walked.
  const bool selectsTable = startRun->IsTagged() && startRun->tag == TAG_TABLE && range.start.offset == kOffsetBefore &&
                            range.end.run == startRun && range.end.offset == kOffsetAfter;
  if (selectsTable) {
    Enter(first_, startRun);
    return S_OK;
  }
  if (range.IsCollapsed()) return S_OK;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = OnText;
  walker.callbacks[RUN_EMPTY_TAG] = OnEmptyTag;
  walker.callbacks[RUN_ELEMENT] = OnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = OnObject;
  if (walker.Walk(range, this) != kWalkReachedEnd) {
    uniformTags_ = uniformProps_ = pendingTagMask_ = 0;
    cached_ = RunRange();
    return E_FAIL;
  }
  return S_OK;
}

// Reads the reference set and the style at cached_.start, so Compute must have succeeded first.
// Only the bold and italic tags ask the resolver, and just the keywords bold and italic count, in
// any letter case.
bool DocState::TagApplies(int tag, DWORD bit) {
  if (first_.tagBits & bit) return true;
  if (!styles_) return false;
  const bool bold = tag == TAG_B || tag == TAG_STRONG;
  const bool italic = tag == TAG_I || tag == TAG_EM;
  if (!bold && !italic) return false;
  StylePropertyValues values;
  values.Construct();
  if (!styles_->ResolveStyle(cached_.start, &values)) return false;
  const CString* value = values.Find(bold ? STYLE_PROP_FONT_WEIGHT : STYLE_PROP_FONT_STYLE);
  return value && value->CompareNoCase(bold ? u"bold" : u"italic") == 0;
}

int DocState::GetCharacterTag(const RunRange& range, int tag) {
  const DWORD bit = DocCharacterTagBit(tag);
  if (!bit || FAILED(Compute(range))) return 2;
  int equivalent = 0;
  if (tag == TAG_B) equivalent = TAG_STRONG;
  if (tag == TAG_STRONG) equivalent = TAG_B;
  if (tag == TAG_I) equivalent = TAG_EM;
  if (tag == TAG_EM) equivalent = TAG_I;
  const DWORD equivalentBit = equivalent ? DocCharacterTagBit(equivalent) : 0;
  // Pending choices come before the mixed test, so a toggled tag answers 0 or 1 even over mixed
  // text. An equivalent's choice counts when the tag has none itself: with only STRONG pending on,
  // B answers 1.
  if (pendingTagMask_ & bit) return (pendingTagValues_ & bit) ? 1 : 0;
  if (pendingTagMask_ & equivalentBit) return (pendingTagValues_ & equivalentBit) ? 1 : 0;
  if (!(uniformTags_ & bit)) return 2;
  return TagApplies(tag, bit) ? 1 : 0;
}

// The run handed out is that of the reference place, even when the answer is 2.
int DocState::RunQuery(const RunRange& range, int index, Run** out) {
  *out = nullptr;
  if (FAILED(Compute(range))) return 2;
  *out = first_.runs[index];
  return Tri(uniformProps_ & Bit(index), *out != nullptr);
}

int DocState::GetList(const RunRange& range, int tag, Run** out) {
  const int index = DocPropertyIndex(tag);
  if (index < kPropOrderedList || index > kPropDir) {
    *out = nullptr;
    return 2;
  }
  return RunQuery(range, index, out);
}

int DocState::FontQuery(const RunRange& range, int which, CString* out) {
  if (FAILED(Compute(range))) return 2;
  const CString* computed[] = {&first_.face, &first_.size, &first_.color};
  // A pending text hides both the computed one and a mixed answer; if it is empty the answer is 0.
  // For mixed text without a pending one, out still receives the text of the reference place.
  if (pendingProps_ & Bit(kPropFace + which)) {
    *out = pendingFont_[which];
  } else {
    *out = *computed[which];
    if (!(uniformProps_ & Bit(kPropFace + which))) return 2;
  }
  return out->IsEmpty() ? 0 : 1;
}

int DocState::IsAlignment(const RunRange& range, int value, int* out) {
  if (FAILED(Compute(range))) return 2;
  *out = first_.alignment;
  if (!(uniformProps_ & Bit(kPropAlignment))) return 2;
  // No alignment counts as left, so out may hold kAlignNone while the answer is 1. Undetermined
  // does not count as left.
  return first_.alignment == value || (value == kAlignLeft && first_.alignment == kAlignNone) ? 1 : 0;
}

int DocState::GetClass(const RunRange& range, CString* out) {
  if (FAILED(Compute(range))) return 2;
  *out = first_.cls;
  Run* run = range.start.run;
  if (uniformProps_ & Bit(kPropClass)) {
    // A block element named by both ends answers with its own class, if it has one, in place of
    // the computed class.
    if (run && run == range.end.run && run->IsTagged() && run->IsBlockElement(false)) {
      CString own;
      run->attrs.GetValueString(ATTR_CLASS, u"", own);
      if (!own.IsEmpty()) *out = own;
    }
    return out->IsEmpty() ? 0 : 1;
  }
  // Even when mixed, a range wrapped exactly around one tagged container can answer with that
  // element's own class. A caret, or a class already found at the reference place, stays at 2.
  if (range.IsCollapsed() || !out->IsEmpty()) return 2;
  if (run && run == range.end.run && run->IsContainer() && run->IsTagged() && range.start.offset == kOffsetBefore &&
      range.end.offset == kOffsetAfter) {
    run->attrs.GetValueString(ATTR_CLASS, u"", *out);
    return out->IsEmpty() ? 2 : 1;
  }
  return 2;
}

int DocState::GetElementProperty(const RunRange& range, int tag, int* out) {
  *out = 0;
  const int index = DocPropertyIndex(tag);
  if (!index || FAILED(Compute(range))) return 2;
  // For these indexes out stays 0 and the answer is 0 or 2. For SUB to SMALL out is the nesting
  // depth, so two nested SUB elements give out 2 and the answer 1.
  const bool noValue = (index >= kPropFace && index <= kPropColor) || index == kPropAlignment || index >= kPropTable;
  if (index >= kPropSub && index <= kPropSmall)
    *out = first_.counters[index - kPropSub];
  else if (!noValue)
    *out = first_.runs[index] ? 1 : 0;
  return Tri(uniformProps_ & Bit(index), *out != 0);
}

// Freezes the computed formatting as pending choices and carries them through the next recompute.
// Character tags that are off go into the mask too, so ApplyPending will call RemoveCharacterTag
// for them. It reads first_ without calling Compute, so the state must already be current.
void DocState::CapturePending() {
  pendingTagMask_ = 0;
  pendingTagValues_ = 0;
  DWORD bit = 0;
  for (int i = 0; DocCharacterTagAt(i, &bit) >= 0; ++i) pendingTagMask_ |= bit;
  pendingTagValues_ = first_.tagBits & pendingTagMask_;
  const CString* computed[] = {&first_.face, &first_.size, &first_.color};
  for (int i = 0; i < 3; ++i)
    if ((uniformProps_ & Bit(kPropFace + i)) && !computed[i]->IsEmpty()) {
      pendingFont_[i] = *computed[i];
      pendingApply_[i] = 0;
      pendingProps_ |= Bit(kPropFace + i);
    }
  keepPendingOnce_ = true;
}

HRESULT DocState::TogglePendingCharacterTag(const RunRange& range, int tag) {
  const DWORD bit = DocCharacterTagBit(tag);
  if (!bit || FAILED(Compute(range))) return E_FAIL;
  const bool uniform = uniformTags_ & bit;
  if (pendingTagMask_ & bit) {
    pendingTagValues_ ^= bit;
    const bool value = pendingTagValues_ & bit;
    // Back at the page's own state, the choice is withdrawn. At a caret in plain text the first
    // toggle makes B pending on; the second flips it to off, which equals the page, and clears
    // mask and value.
    if (uniform && value == TagApplies(tag, bit)) {
      pendingTagMask_ &= ~bit;
      pendingTagValues_ &= ~bit;
    }
  } else {
    pendingTagMask_ |= bit;
    // Only a tag that is missing throughout starts as on; over mixed text or text that has it, the
    // first toggle switches it off.
    if (uniform && !TagApplies(tag, bit))
      pendingTagValues_ |= bit;
    else
      pendingTagValues_ &= ~bit;
  }
  return S_OK;
}

HRESULT DocState::SetPendingFont(const RunRange& range, int which, const CString* text, int applyWord) {
  if (FAILED(Compute(range))) return E_FAIL;
  const CString value = text ? *text : CString();
  const DWORD bit = Bit(kPropFace + which);
  const CString* computed[] = {&first_.face, &first_.size, &first_.color};
  if (!(pendingProps_ & bit)) {
    pendingProps_ |= bit;
    pendingFont_[which] = value;
  } else if ((uniformProps_ & bit) && *computed[which] == value) {
    // Choosing the page's own uniform value withdraws the pending one: over text all in Arial,
    // Verdana becomes pending and a following Arial removes it.
    pendingProps_ &= ~bit;
    applyWord = 0;
  } else {
    pendingFont_[which] = value;
  }
  pendingApply_[which] = applyWord;
  return S_OK;
}

// Unlike the other setters this does not call Compute, so the class joins whatever pending state
// is held at the moment.
HRESULT DocState::SetPendingClass(const RunRange&, const CString& text) {
  pendingClass_ = text;
  pendingProps_ |= kPendingClassBit;
  return S_OK;
}

// Replays the pending choices in a fixed order: character tags in table order, then face, size and
// color, then the class. A negative result stops at once, and the calls made before it are not
// undone here. The pending state itself stays as it was.
int DocState::ApplyPending(ICorvelDocStateDeferred* target) {
  int result = target->Begin();
  if (result < 0) return result;
  DWORD bit = 0;
  for (int i = 0; true; ++i) {
    const int tag = DocCharacterTagAt(i, &bit);
    if (tag < 0) break;
    if (!(pendingTagMask_ & bit)) continue;
    result = (pendingTagValues_ & bit) ? target->ApplyCharacterTag(tag) : target->RemoveCharacterTag(tag);
    if (result < 0) return result;
  }
  using Setter = int (ICorvelDocStateDeferred::*)(const CString&, int);
  const Setter setters[] = {&ICorvelDocStateDeferred::SetFontFace, &ICorvelDocStateDeferred::SetFontSize,
                            &ICorvelDocStateDeferred::SetFontColor};
  for (int i = 0; i < 3; ++i)
    if (pendingProps_ & Bit(kPropFace + i)) {
      result = (target->*setters[i])(pendingFont_[i], pendingApply_[i]);
      if (result < 0) return result;
    }
  if (pendingProps_ & kPendingClassBit) result = target->SetClass(pendingClass_, 1);
  return result;
}

}  // namespace

// The nothrow form turns a failed allocation of the object into an empty pointer, so callers have
// to test the result. The resolver is not owned and has to outlive the object.
std::unique_ptr<ICorvelDocState> CreateDocState(IDocStyleResolver* styles) {
  return std::unique_ptr<ICorvelDocState>(new (std::nothrow) DocState(styles));
}
