// The base of the CSS object model. Each element is a span of its sheet's
// shared token list (or of the list of the text it was parsed from), so an
// element prints as written, and edits splice tokens in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/css/tokens/style_storage_pool.h"
#include "engine/css/tokens/style_token_list.h"
#include "platform/base/strings/cstring.h"

enum class StyleElementKind : std::uint8_t {
  kSheet,
  kRuleArray,
  kRule,
  kImportRule,
  kMediaRule,
  kMediaList,
  kSelectorList,
  kSelector,
  kSimpleSelector,
  kDeclarationList,
  kDeclaration,
  kValueList,
  kValue,
};

class StyleGrammar;
class StyleSheetElementArray;
class StyleSheetElement;

// Owned elements in a list that takes its storage from the style pool.
template <typename T>
using StyleElementVector = std::vector<std::unique_ptr<T>, style_storage::Allocator<std::unique_ptr<T>>>;

// The owned elements of an array. Removing at either end is cheap: removals
// from the front leave a gap that is closed once it is half the storage.
class StyleElementSequence {
 public:
  std::size_t size() const { return items_.size() - first_; }
  bool empty() const { return size() == 0; }
  StyleSheetElement* operator[](std::size_t index) const { return items_[first_ + index].get(); }
  StyleSheetElement* front() const { return (*this)[0]; }
  StyleSheetElement* back() const { return items_.back().get(); }
  void push_back(std::unique_ptr<StyleSheetElement> element) { items_.push_back(std::move(element)); }
  void insert(std::size_t index, std::unique_ptr<StyleSheetElement> element) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(first_ + index), std::move(element));
  }
  // Takes the element at index out of the sequence.
  std::unique_ptr<StyleSheetElement> take(std::size_t index);

 private:
  StyleElementVector<StyleSheetElement> items_;
  std::size_t first_ = 0;
};

class StyleSheetElement {
 public:
  virtual ~StyleSheetElement();
  StyleSheetElement(const StyleSheetElement&) = delete;
  StyleSheetElement& operator=(const StyleSheetElement&) = delete;

  // Elements live in the style storage pool (see style_storage_pool.h).
  static void* operator new(std::size_t bytes);
  static void operator delete(void* element, std::size_t bytes);

  StyleElementKind GetKind() const { return kind_; }
  StyleSheetElement* GetParent() const { return parent_; }

  // Counts the edits, in any sheet, that delete or add elements: what indexes
  // the model by element must be made again when it has moved on.
  static std::uint64_t GetStructureGeneration() { return structureGeneration_; }
  // Counts a change of which sheet object stands for a source, too.
  static void StructureChanged() { ++structureGeneration_; }

  // True once the element, or one it belongs to, was removed from its
  // sheet (see Retire): it still reads as it was, but takes no edit.
  bool IsRetired() const;

  // The element written out again: the text of its span.
  void Print(CString& out) const;
  std::u16string PrintText() const;

  // First and last token (both null when the element has no text).
  virtual StyleTokenChain GetSpan() const { return {first_, last_}; }

  // Called before tokens are added after this element or inside its block:
  // an unclosed block gets its "}", an unterminated statement its ";".
  virtual void CloseStatement() {}
  // False when CloseStatement would change what the model holds (an open
  // tail becoming a declaration): the edit that needs it is refused.
  virtual bool ClosingKeepsModel() const { return true; }

 protected:
  explicit StyleSheetElement(StyleElementKind kind) : kind_(kind) {}

  // The token list the element's tokens belong to: its root's.
  StyleTokenList& Tokens() const;
  const std::shared_ptr<StyleTokenList>& RootTokens() const;

  // Replaces the linked tokens old by chain and moves the span ends of this
  // element and of its ancestors that sat on the replaced tokens.
  void ReplaceTokens(StyleTokenChain old, StyleTokenChain chain);

  static void SetParent(StyleSheetElement& child, StyleSheetElement* parent) { child.parent_ = parent; }
  // Keeps an element taken out of this one's tree until the tree's root
  // goes, as its tokens are kept: style sets computed from it may still
  // point at it. It keeps its parent, so that it still finds its tokens.
  void Retire(std::unique_ptr<StyleSheetElement> element);
  // Where the first element of an empty child array goes (see
  // StyleSheetElementArray::AnchorWhenEmpty).
  virtual StyleToken* AnchorForEmpty(const StyleSheetElementArray& array) const;

  friend class StyleGrammar;
  friend class StyleSheetElementArray;

  // What only a root (an element without parent) has: the token list, and
  // the elements retired from its tree.
  struct RootData {
    explicit RootData(std::shared_ptr<StyleTokenList> list);
    ~RootData();
    std::shared_ptr<StyleTokenList> tokens;
    std::vector<std::unique_ptr<StyleSheetElement>> retired;
  };
  // A parsed element that has no parent becomes part of this one's tree:
  // its root data goes, its retired elements join this tree's.
  void AdoptRoot(StyleSheetElement& element);

  StyleSheetElement* parent_ = nullptr;
  // Boxed, so that the many elements that are no root give it a pointer's
  // room only.
  std::unique_ptr<RootData> root_;
  // Small fields last, so that those of derived elements can follow on.
  StyleTokenRef first_;
  StyleTokenRef last_;

 private:
  static inline std::uint64_t structureGeneration_ = 0;
  StyleElementKind kind_;
  bool retired_ = false;
};

// An ordered list of elements of one kind: a sheet's imports or rules, a
// declaration list, a selector list, a value list.
class StyleSheetElementArray : public StyleSheetElement {
 public:
  int GetCount() const { return static_cast<int>(items_.size()); }
  StyleSheetElement* GetAt(int index) const;
  // The index of element, -1 when it is not in the array.
  int IndexOf(const StyleSheetElement* element) const;

  // Removes the element at index with its tokens (and a separator next to it)
  // and retires it; false for a bad index or a retired array.
  bool RemoveAt(int index);
  // Appends a parsed element that has no parent: its tokens move to the end of
  // the array's span. Answers its index, or -1 when the element does not fit
  // the array.
  int Append(std::unique_ptr<StyleSheetElement> element);
  // Append for an @import rule (the sheet's import list).
  int AppendImport(std::unique_ptr<StyleSheetElement> rule);
  // Puts a parsed element that has no parent at index (GetCount() appends):
  // its tokens go right after the element before it, set off from it as that
  // element is from the one before. Answers index, or -1 when the index is
  // bad, the element does not fit the array, or its own text leaves a string,
  // comment or bracket open.
  int Insert(int index, std::unique_ptr<StyleSheetElement> element);

  StyleTokenChain GetSpan() const override;

 protected:
  StyleSheetElementArray(StyleElementKind kind, StyleElementKind itemKind, char16_t separator)
      : StyleSheetElement(kind), itemKind_(itemKind), separator_(separator) {}

  // The token after which the first element goes when the array is empty;
  // null when elements cannot be added.
  virtual StyleToken* AnchorWhenEmpty() const;
  bool AcceptsItem(const StyleSheetElement& element) const;

  friend class StyleGrammar;

  StyleElementSequence items_;
  StyleElementKind itemKind_;
  char16_t separator_;  // 0 when the elements end themselves

 private:
  // The blank text that goes between elements when none can be copied.
  std::u16string_view DefaultGap() const { return separator_ ? u" " : u"\n"; }
  bool IsSeparator(const StyleToken* token) const;
  StyleToken* SeparatorAfter(const StyleSheetElement& element) const;
  // Whether an @import stands between the sheet's first rule and the next.
  bool ImportFollows(const StyleSheetElement& first) const;
  StyleToken* SeparatorBefore(const StyleSheetElement& element, const StyleSheetElement* previous) const;
  StyleToken* AppendText(StyleToken* after, std::u16string_view text);
};

// A top-level rule array of a sheet or of an @media block.
class StyleRuleArray : public StyleSheetElementArray {
 public:
  explicit StyleRuleArray(StyleElementKind itemKind)
      : StyleSheetElementArray(StyleElementKind::kRuleArray, itemKind, 0) {}
};
