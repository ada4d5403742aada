// Run: a node of a page's run tree. Runs are fixed-layout records without a
// virtual table, made and freed by the run factory; the kind field tells which
// of the kind records below a run is.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "engine/model/names/attr_list.h"
#include "engine/model/names/internal_table.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class StyleRunData;
class ViewCache;
class JSRunData;
class SelectionRunData;
struct ToggleVisibilityGroup;
struct ContainerRun;
struct RunRange;
class HTMLTagRules;

enum RunKind : int {
  RUN_TEXT = 1,
  RUN_DIRECTIVE = 2,
  RUN_EMPTY_TAG = 3,
  RUN_VERBATIM = 4,
  RUN_CONTAINER = 5,
  RUN_ELEMENT = 6,
  RUN_OBJECT_ELEMENT = 7,
};

// Text subtypes, held in a text run's tag.
enum TextSubtype : int {
  TEXT_NONBLANK = 0,
  TEXT_BLANK = 1,
  TEXT_ENTITY = 2,
};

// Container offsets of positions.
constexpr int kOffsetBefore = 0;
constexpr int kOffsetInsideStart = 1;
constexpr int kOffsetInsideEnd = 0x7fffffff;
constexpr int kOffsetAfter = -1;

// The process-wide navigation mode: 0 sees only source trees, 1 sees every
// run that owns a nested tree replaced by that tree's children. Code that lays
// out or shows a page sets 1 for its work, code that edits the source sets 0;
// both restore the previous value (NestedWalkModeScope).
extern int NestedWalkMode;

// How many nested-tree links (a host's top, a top's host) the runs of every
// tree hold. While there are none, mode 1 sees what mode 0 sees, and walks
// follow the source tree's own links without asking each run.
extern std::atomic<long> NestedTreeLinks;

// Mode 1 with a nested tree somewhere to cross into.
inline bool WalksAcrossNesting() { return NestedWalkMode == 1 && NestedTreeLinks.load(std::memory_order_relaxed) != 0; }

// Grows with every link and unlink of a run in any tree: answers derived from
// the shape of a tree (the pre-order index of a run) stay valid while it has
// not moved.
unsigned long long RunTreeShapeEpoch();

// Grows with the shape epoch and with every run told to be something else in
// place (Retag, NoteRunRemarked: a new tag, positioning marks set or taken):
// answers derived from what a tree's runs are (whether a page holds layers)
// stay valid while it has not moved.
unsigned long long RunTreeMarkEpoch();
void NoteRunRemarked();

// While one lives, links and unlinks made on this thread leave the shape
// epoch alone. Only for work on trees of the caller's own that no one derives
// positions from (the history's snapshots), so that keeping them does not
// make the positions in the document look stale.
class PrivateRunTreeScope {
 public:
  PrivateRunTreeScope();
  ~PrivateRunTreeScope();
  PrivateRunTreeScope(const PrivateRunTreeScope&) = delete;
  PrivateRunTreeScope& operator=(const PrivateRunTreeScope&) = delete;

 private:
  bool saved_;
};

// While one lives, links and unlinks made on this thread grow the shape epoch
// once, when it ends, instead of one by one. For work that builds or frees a
// whole tree (a page read in, a page closed), during which no one derives
// positions from it.
class RunTreeReshapeScope {
 public:
  RunTreeReshapeScope();
  ~RunTreeReshapeScope();
  RunTreeReshapeScope(const RunTreeReshapeScope&) = delete;
  RunTreeReshapeScope& operator=(const RunTreeReshapeScope&) = delete;

 private:
  bool saved_;
};

class NestedWalkModeScope {
 public:
  explicit NestedWalkModeScope(int mode) : saved_(NestedWalkMode) { NestedWalkMode = mode; }
  ~NestedWalkModeScope() { NestedWalkMode = saved_; }
  NestedWalkModeScope(const NestedWalkModeScope&) = delete;
  NestedWalkModeScope& operator=(const NestedWalkModeScope&) = delete;

 private:
  int saved_;
};

// A cell of a sibling list. Every run starts with one; the end of a list is
// the cell formed by a child-list head's terminator (always null) and last
// link. A cell is a run exactly when its next is not null.
struct RunLink {
  RunLink* next;
  RunLink** prevLink;  // the word that points at this cell
};

// The head of a list of runs: a container's children or a factory free list.
struct RunList {
  RunLink* firstChild;
  RunLink end;  // end.next is the terminator; end.prevLink is the last link

  void MakeEmpty() {
    firstChild = &end;
    end.next = nullptr;
    end.prevLink = &firstChild;
  }
  bool IsEmpty() const { return end.prevLink == &firstChild; }
  struct Run* First() const;
  struct Run* Last() const;
};

// What few runs carry: kept apart so that every run does not pay for them.
struct RunExtras {
  JSRunData* scriptData = nullptr;
  SelectionRunData* selectionData = nullptr;
  ToggleVisibilityGroup* toggleGroup = nullptr;  // not owned
  struct Run* nestedRoot = nullptr;              // top of the nested tree the run owns
  struct Run* host = nullptr;                    // on a nested top run: the run that owns the tree
  // Text runs: the count of characters other than space, tab, CR and LF as
  // UpdateNonBlankCount last took it (0 before).
  int nonBlankCount = 0;
};

// What a layout pass keeps for a run until the pass ends, under the pass's
// stamp; the layout gives both their meaning.
struct RunPassSlot {
  std::uint64_t stamp = 0;
  void* value = nullptr;
};
constexpr int kRunPassSlots = 2;

// What a run carries once it is styled or laid out, and its extras: a page
// read in holds none of it, so that a run pays one word until it is shown.
// Made by the ten thousand as a page is styled and laid out: from a pool of
// huge-page chunks rather than the heap, whose small pages cost a fault each.
struct RunSide {
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* side, std::size_t bytes);

  StyleRunData* styleData = nullptr;
  ViewCache* viewCache = nullptr;
  RunExtras* extras = nullptr;  // null while the run has none
  RunPassSlot passSlots[kRunPassSlots];
};

// The fields are ordered to leave little padding: a page holds millions of
// runs, and what only some runs carry is kept apart (RunSide).
struct Run : RunLink {
  Run* parent;
  int tag;  // tag id; text subtype; directive or verbatim type
  // Bits 0 and 3 are cleared by every change of the run's text or markup; the
  // upper 16 bits are the marks of editing operations, which cloning copies.
  DWORD flags;
  DWORD generation;     // times this storage has been freed
  BYTE kind;            // a RunKind
  BYTE copiedFlag : 1;  // cleared by initialisation, copied by cloning
  bool joinTracked : 1;
  bool changed : 1;
  // Whether a join-tracked text run was joined at the place it was last
  // unlinked from; read when it is linked again.
  bool formerJoined : 1;
  // Used only by the run-tree difference, which sets them before it reads them.
  bool diffAttrsEqual : 1;
  bool diffSame : 1;
  // A word of the kind's own, here where it costs no padding.
  union {
    std::int16_t charSet;     // text runs: the character set, 1 meaning default
    std::int16_t contentTag;  // elements: the content model tag, 0 when none
  };
  AttrList attrs;
  InternalTable internalAttrs;
  RunSide* side;  // null while the run has no style, view cache or extras

  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  bool IsContainer() const { return kind > RUN_VERBATIM; }
  bool IsText() const { return kind == RUN_TEXT; }
  bool IsTagged() const { return kind == RUN_EMPTY_TAG || kind == RUN_ELEMENT || kind == RUN_OBJECT_ELEMENT; }
  bool IsLinked() const { return parent != nullptr; }
  static Run* FromLink(RunLink* cell) { return cell && cell->next ? static_cast<Run*>(cell) : nullptr; }

  // ---- navigation (follows NestedWalkMode) ----
  // Inline for the common case, a run beside no nested tree: layout climbs
  // and steps through every run of a page. Always: left to itself the
  // compiler keeps a called copy, for the nested host's check.
  [[gnu::always_inline]] Run* GetParent() const {
    if (!WalksAcrossNesting() || !parent || !parent->NestedHost()) return parent;
    return ParentAcrossNesting();
  }
  Run* GetNextSibling() const {
    Run* following = NextRaw();
    if (!WalksAcrossNesting()) return following;
    // A last child has a next only when its parent tops a nested tree.
    if (following ? !following->NestedTop() : !parent || !parent->NestedHost()) return following;
    return NextSiblingAcrossNesting();
  }
  Run* GetPrevSibling() const;
  Run* GetFirstChild() const {
    Run* first = FirstChildRaw();
    return first && WalksAcrossNesting() ? FirstChildAcrossNesting(first) : first;
  }
  Run* GetLastChild() const;
  bool HasNoChildren() const;
  bool IsEmptyContainer() const;
  Run* GetTopContainer();
  Run* GetHostRun();
  Run* GetNestedRoot();
  static bool IsOutsideNestedTrees(const Run* run);

  // The source tree as it is, ignoring the navigation mode.
  Run* NextRaw() const { return parent ? FromLink(next) : nullptr; }
  Run* PrevRaw() const;
  Run* FirstChildRaw() const;
  Run* LastChildRaw() const;
  RunList* Children();
  const RunList* Children() const;

  // ---- linking (the run to link must be unlinked) ----
  void InsertFirstChild(Run* child);
  void AppendChild(Run* child);
  // At the given link word; null means first.
  void InsertChildAt(Run* child, RunLink** link);
  void InsertChildAfter(Run* child, Run* after) { InsertChildAt(child, after ? &after->next : nullptr); }
  void InsertAfterSibling(Run* sibling);
  void InsertBeforeSibling(Run* sibling);
  void Unlink();
  void Detach() {
    if (parent) Unlink();
  }
  Run* UnlinkFirstChild();
  Run* UnlinkLastChild();
  void UnwrapChildren();
  void DestroyContainer();
  // A linked run becoming another element or kind of text.
  void Retag(int newTag);

  // ---- owned data ----
  // Data that cannot be stored for want of memory is deleted: the run owns
  // it from the call on.
  StyleRunData* GetStyleData() const { return side ? side->styleData : nullptr; }
  void SetStyleData(StyleRunData* data);
  ViewCache* GetViewCache() const { return side ? side->viewCache : nullptr; }
  void SetViewCache(ViewCache* cache);
  RunExtras* GetExtras() const { return side ? side->extras : nullptr; }
  // A layout pass's slot of the run: null when the run has no side record;
  // PassSlot makes the record on first use (null when no memory is left).
  const RunPassSlot* FindPassSlot(int slot) const { return side ? &side->passSlots[slot] : nullptr; }
  RunPassSlot* PassSlot(int slot);
  JSRunData* GetScriptData() const { return GetExtras() ? GetExtras()->scriptData : nullptr; }
  void SetScriptData(JSRunData* data);
  SelectionRunData* GetSelectionData() const { return GetExtras() ? GetExtras()->selectionData : nullptr; }
  void SetSelectionData(SelectionRunData* data);
  ToggleVisibilityGroup* GetToggleGroup() const { return GetExtras() ? GetExtras()->toggleGroup : nullptr; }
  void SetToggleGroup(ToggleVisibilityGroup* group);
  // The top of the nested tree the run owns (a rendering of it), and on such
  // a top the run that owns it; false (no change) when no memory is left.
  Run* NestedTop() const { return GetExtras() ? GetExtras()->nestedRoot : nullptr; }
  Run* NestedHost() const { return GetExtras() ? GetExtras()->host : nullptr; }
  bool SetNestedTop(Run* top);
  bool SetNestedHost(Run* owner);
  bool IsToggleGroupEdge() const;

  // ---- runs outside the factory ----
  // Initialises the common part of storage the caller provides (a container
  // then needs its child list made empty). 1, or 0 when the attribute copies
  // fail (the run then has empty lists).
  int InitCommon(int runKind, int runTag, const AttrList* markupAttrs, const InternalTable* internal);
  int InitElementInPlace(int runTag, const AttrList* markupAttrs, const InternalTable* internal);
  void DestroyElementInPlace() { DestroyContainer(); }
  // Unlinks the run, destroys its owned data and releases both attribute
  // stores.
  void DestroyCommon();

  // ---- attributes ----
  // The translated value when the run has one ("QV:NULL" answers the
  // default), else the markup value (none when translatedOnly is set).
  const char16_t* GetAttribute(int attrId, const char16_t* fallback, bool translatedOnly) const;
  // The same into a string; extra reads the attribute's second value.
  void GetAttributeInto(int attrId, const char16_t* fallback, CString& out, bool extra) const;
  const char16_t* GetAttributeByName(const char16_t* name, const char16_t* fallback) const;
  void GetAttributeByNameInto(const char16_t* name, const char16_t* fallback, CString& out, bool extra) const;
  int SetAttribute(int attrId, const char16_t* text, bool* holdsServerMarkup);
  int SetAttributeString(int attrId, const CString& text, bool* holdsServerMarkup) {
    return SetAttribute(attrId, text, holdsServerMarkup);
  }
  void RemoveAttribute(int attrId);

  // ---- text runs ----
  int InsertText(int offset, const char16_t* chars, int count);
  int DeleteText(int offset, int count);
  void PrependText(const CString& text) { InsertText(0, text, text.GetLength()); }
  void GetText(CString& out) const;
  int GetTextSpan(int offset, const char16_t** chars, int wanted) const;
  int TextLengthFrom(int offset) const;
  int NextTextOffset(int offset, int step) const;
  int SkipWhitespace(int offset) const;
  int CountNonBlankChars() const;
  // Takes the count into the cache and returns the cached count it replaces.
  int UpdateNonBlankCount();
  // The count UpdateNonBlankCount last took (0 before).
  int NonBlankCountCache() const { return GetExtras() ? GetExtras()->nonBlankCount : 0; }
  int NextWord(int& offset, const char16_t** word, char16_t* atOffset, char16_t* ending) const;
  char16_t* ReserveText(int chars);
  // The first text of a run that has none, in a buffer of exactly its
  // length: a page read in is mostly written out again unchanged, and the
  // first edit of a run gives it room to grow. False (no change) when the run
  // has text or no memory is left.
  bool SetFirstText(std::u16string_view chars);
  bool IsJoinedText() const;

  // ---- directive and verbatim runs ----
  int GetMarkupTextSpan(int offset, const char16_t** chars, int wanted) const;
  int MarkupLengthFrom(int offset) const;
  int InsertMarkupText(int offset, const CString& text);
  int DeleteMarkupText(int offset, int count);
  void SetDisplayText(const CString& text);

  // ---- queries (ancestor searches start at the parent and follow
  // NestedWalkMode; runs of the wrong kind answer false or none) ----
  // With mapTag set, an added tag's standard tag decides.
  bool IsBlockElement(bool mapTag) const;
  bool IsPositioningElement() const;
  bool IsPositionedElement() const;
  // An entity text run whose entity name (delimiters included) is name, case
  // ignored.
  bool IsEntity(const char16_t* name) const;
  bool IsTemplateRoot() const;
  bool IsEditableRegion() const;
  bool IsTemplateRegionTag() const;
  bool IsTemplateMarkup() const;
  // Both tags of the element were implied rather than written.
  bool IsImpliedElement() const;
  // The markup value of SRC (QV:TEMPLATE) or TEMPLATE.
  void GetTemplatePath(CString& out) const;
  // The same attribute, its translated value first.
  void GetTemplateRef(CString& out) const;

  Run* FindAncestorOfKind(int ancestorKind) const;
  Run* FindEnclosingElement() const;
  Run* FindAncestorWithTag(int tagId) const;
  Run* FindAncestorObjectTag(int tagId) const;
  Run* FindAncestorInTagSet(const int* idList) const;
  // None when an element matching the stop condition comes first.
  Run* FindAncestorTagBefore(int tagId, int stopTag) const;
  Run* FindAncestorInSetBefore(const int* idList, const int* stopList) const;
  Run* FindAncestorTagBeforeSet(int tagId, const int* stopList) const;
  Run* FindTemplateRoot() const;
  Run* FindEditableRegion() const;
  Run* FindRepeatRegion() const;
  bool IsInTemplateRegion() const;
  // 1 for the parent, 2 the grandparent, ...; 0 when not an ancestor.
  int AncestorDistance(const Run* ancestor) const;

  // Text runs: the character set the nearest FONT with a FACE gives (the
  // default, or the run's own when the default is -1, when its faces are
  // unknown).
  int FontFaceCharSet(int defaultCharSet) const;
  int UpdateCharSet(int defaultCharSet);
  // Moves a line feed and the blanks after it to the front of the run (or
  // pulls the next run's leading blanks up to its first line feed); range
  // ends in the changed runs stay on their characters.
  bool HoistLineBreak(int* movedLength, CString* movedText, RunRange* range);

  // The logical parent layout uses for list items: the DT or DD (in a DL) or
  // LI (in an OL or UL) at or before the run.
  Run* GetListItemParent() const;
  // The unmatched written start tag (a verbatim run) of a pair of stray tags
  // around the run, for a list of two or more distinct tags.
  Run* FindStrayTagPair(const int* tagList);
  // The inside holds only blank text and elements whose tags are inline or
  // in the rules' container list (and so on inside those).
  bool HasNoContent(const HTMLTagRules& rules) const;

  // Kind records; the run must be of the kind.
  struct TextRun* AsText();
  const struct TextRun* AsText() const;
  struct DirectiveRun* AsDirective();
  const struct DirectiveRun* AsDirective() const;
  struct VerbatimRun* AsVerbatim();
  ContainerRun* AsContainer();
  const ContainerRun* AsContainer() const;
  struct ElementRun* AsElement();
  struct ObjectElementRun* AsObjectElement();

 private:
  Run* ParentAcrossNesting() const;
  Run* NextSiblingAcrossNesting() const;
  static Run* FirstChildAcrossNesting(Run* first);
  void LinkAt(RunLink** link, Run* newParent);
  void UnlinkCells();
  void MarkLinked();
  // The side record and the extras, made on first use; null when no memory
  // is left.
  RunSide* Side();
  RunExtras* Extras();
  // Frees the extras and the side record once they hold nothing.
  void TrimExtras();
  void TrimSide();
};

// Hundreds of thousands of runs make a large page: a field added here costs.
static_assert(sizeof(void*) != 8 || sizeof(Run) == 64, "a run takes 64 bytes");

// The character set is the run's charSet.
struct TextRun : Run {
  char16_t* text;  // null until the first insertion; always terminated
  int length;
  int capacity;  // characters the buffer holds before its terminator
};

struct DirectiveRun : Run {
  CString markup;
};

// A verbatim run shares the directive's layout up to its markup.
struct VerbatimRun : DirectiveRun {
  int errorCode;  // -1 when none
  CString displayText;
};

struct ContainerRun : Run {
  RunList children;
};

// The content model tag is the run's contentTag.
struct ElementRun : ContainerRun {};

using ObjectReleaseCallback = void (*)(Run* run, DWORD_PTR userData, DWORD_PTR objectHandle);

// Only an object element holds an object: the handle is kept here rather
// than in every element of a page.
struct ObjectElementRun : ElementRun {
  DWORD_PTR objectHandle;
  DWORD_PTR userData;
  ObjectReleaseCallback releaseCallback;
};

static_assert(sizeof(void*) != 8 || (sizeof(TextRun) == 80 && sizeof(ElementRun) == 88),
              "text runs and elements, most of a page, keep their size");

// The identity of a run that survives the reuse of its storage.
struct RunUniqueKey {
  Run* run = nullptr;
  DWORD generation = 0;

  static RunUniqueKey Of(const Run* r) { return r ? RunUniqueKey{const_cast<Run*>(r), r->generation} : RunUniqueKey{}; }
  // True while the run the key was taken from has not been freed since.
  bool IsCurrent() const { return run && run->generation == generation; }
  bool operator==(const RunUniqueKey&) const = default;
};

inline Run* RunList::First() const { return Run::FromLink(firstChild); }
inline Run* RunList::Last() const {
  return IsEmpty() ? nullptr : static_cast<Run*>(reinterpret_cast<RunLink*>(end.prevLink));
}

inline TextRun* Run::AsText() { return static_cast<TextRun*>(this); }
inline const TextRun* Run::AsText() const { return static_cast<const TextRun*>(this); }
inline DirectiveRun* Run::AsDirective() { return static_cast<DirectiveRun*>(this); }
inline const DirectiveRun* Run::AsDirective() const { return static_cast<const DirectiveRun*>(this); }
inline VerbatimRun* Run::AsVerbatim() { return static_cast<VerbatimRun*>(this); }
inline ContainerRun* Run::AsContainer() { return static_cast<ContainerRun*>(this); }
inline const ContainerRun* Run::AsContainer() const { return static_cast<const ContainerRun*>(this); }
inline ElementRun* Run::AsElement() { return static_cast<ElementRun*>(this); }
inline ObjectElementRun* Run::AsObjectElement() { return static_cast<ObjectElementRun*>(this); }
inline RunList* Run::Children() { return IsContainer() ? &AsContainer()->children : nullptr; }
inline const RunList* Run::Children() const { return IsContainer() ? &AsContainer()->children : nullptr; }
inline Run* Run::FirstChildRaw() const { return IsContainer() ? AsContainer()->children.First() : nullptr; }
