// HTMLTagRules: the nesting rules of one DTD descriptor, the tag groups the
// editing code works with, the format records of tags, and the tests of runs
// that those make up.
#pragma once

#include <bitset>
#include <memory>

#include "engine/model/tag_rules/dtd_info.h"
#include "engine/model/tag_rules/tag_format.h"
#include "platform/base/system/windef.h"

class StyleLookupTable;
struct Run;

// The comma lists the tag groups are made from; the configuration may give
// others.
struct TagRuleListTexts {
  const char16_t* paragraphBreakers;
  const char16_t* inlineTags;
  const char16_t* blockTags;
  const char16_t* blockContainers;
  const char16_t* opaqueTags;
  const char16_t* boundaryTags;
  const char16_t* contentItems;
};

const TagRuleListTexts& DefaultTagRuleListTexts();

class HTMLTagRules {
 public:
  // The only rule flags the program uses.
  static constexpr DWORD kDefaultFlags = 0x36000003;

  // lists null means the defaults. Builds the program-wide tag lists when
  // they do not exist yet.
  HTMLTagRules(const DTDInfo* dtd, int codePage, DWORD flags, const TagRuleListTexts* lists = nullptr);
  ~HTMLTagRules();
  HTMLTagRules(const HTMLTagRules&) = delete;
  HTMLTagRules& operator=(const HTMLTagRules&) = delete;

  const DTDInfo& GetDTD() const { return *dtd_; }
  int GetCodePage() const { return codePage_; }
  DWORD GetFlags() const { return flags_; }

  // ---- tag groups (-1-ended) ----
  // The block list of the range utilities.
  const int* ParagraphBreakers() const { return paragraphBreakers_; }
  // Begins {ANY}, {CDATA}, }TEXT{, TT, I, B.
  const int* InlineTags() const { return inlineTags_; }
  // The container list of the range utilities: what the spelling session
  // and the formatting state treat as blocks.
  const int* BlockTags() const { return blockTags_; }
  const int* BlockContainers() const { return blockContainers_; }
  const int* OpaqueTags() const { return opaqueTags_; }
  const int* BoundaryTags() const { return boundaryTags_; }
  // The object list of the range utilities.
  const int* ContentItems() const { return contentItems_; }

  bool IsParagraphBreaker(int tagId) const;
  bool IsInlineTag(int tagId) const;
  bool IsBlockTag(int tagId) const;
  bool IsBlockContainerTag(int tagId) const;
  bool IsOpaqueTag(int tagId) const;
  bool IsBoundaryTag(int tagId) const;
  bool IsContentItemTag(int tagId) const;
  // Whether elements of the tag take a CLASS attribute.
  bool AcceptsClass(int tagId) const;

  // ---- nesting ----
  // The tag a child is judged as: content and group pseudo-tags and tags
  // with a rule of their own stand for themselves; another tag stands for
  // the standard tag its tag specification names, or for the group of its
  // specification's content model ({ANY} for markers), else for }TEXT{.
  int NestedAs(int tagId) const;
  // The rule an element of the tag applies to its content (the rule of the
  // standard tag a specification names for a tag without one of its own).
  const ValidTagInfo& ContentRuleOf(int tagId) const;
  // Whether an element of parentTag may hold childTag directly.
  bool Allows(int parentTag, int childTag) const;
  // Whether parentTag excludes childTag from everything inside it.
  bool Excludes(int parentTag, int childTag) const;
  bool IsEndTagOptional(int tagId) const;
  bool IsStartTagOptional(int tagId) const;

  // ---- format ----
  // The built-in record, then the tag specification (an empty tag has no
  // content). Tag libraries refine it through TagFormatInScope.
  TagFormat GetTagFormat(int tagId) const;

  // ---- tests of runs ----
  // Layer pseudo-tags, the internal positioning attributes, or a computed
  // position under the style table.
  static bool IsPositioned(const Run* run, StyleLookupTable* styles);
  bool IsBoundaryOrPositioned(const Run* run, StyleLookupTable* styles) const;
  // A non-positioned element of a character tag other than A, an A without
  // NAME, or CENTER.
  bool IsInlineWrapper(const Run* run, StyleLookupTable* styles) const;
  bool IsLayerOrPositioned(const Run* run, StyleLookupTable* styles) const;
  bool IsTableOrLayerOrPositioned(const Run* run, StyleLookupTable* styles) const;

 private:
  // Per built-in parent, the built-in children its rule allows, each worked
  // out when first asked, since editing and reading ask the same questions
  // over and over.
  struct AllowedRow {
    std::bitset<kBuiltInTagCount> known;
    std::bitset<kBuiltInTagCount> allowed;
  };
  bool AllowedBuiltIn(int parentTag, int child) const;
  // The built-in tags of a group, which editing asks about at every run it
  // passes; other tags are looked for in the list.
  using TagSet = std::bitset<kBuiltInTagCount>;
  static TagSet BuiltInTagsOf(const int* list);
  static bool InGroup(int tagId, const TagSet& builtIns, const int* list);

  const DTDInfo* dtd_;
  mutable std::unique_ptr<AllowedRow[]> allowedRows_;
  int codePage_;
  DWORD flags_;
  int* paragraphBreakers_;
  int* inlineTags_;
  int* blockTags_;
  int* blockContainers_;
  int* opaqueTags_;
  int* boundaryTags_;
  int* contentItems_;
  // The built-in tags of each list; the parser asks about boundaries at
  // every element it opens.
  TagSet builtInParagraphBreakers_;
  TagSet builtInInlines_;
  TagSet builtInBlocks_;
  TagSet builtInBlockContainers_;
  TagSet builtInOpaques_;
  TagSet builtInBoundaries_;
  TagSet builtInContentItems_;
};

// The program's two rule objects (code page 1252, the default flags), made
// on first use: the writing rules, which every document's nesting state
// uses, and the parsing rules.
HTMLTagRules& WritingTagRules();
HTMLTagRules& ParsingTagRules();
