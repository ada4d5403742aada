// The nesting rule of one tag, the content models and id lists it is made
// of, and the array of rules of tags registered at run time. The markup
// parser and the editing engine decide where a tag may stand from these.
#pragma once

#include "engine/model/names/tag_ids.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/collections/typed_ptr_coll.h"
#include "platform/base/system/windef.h"

// A content-model entry: a tag allowed inside, or (tag kContentGroup) a group
// whose members are the nested list. Lists end with an entry of tag -1.
struct ContentModelEntry {
  int tagId;
  const ContentModelEntry* nested;
};
constexpr int kContentGroup = 279;

// Category bits of ValidTagInfo::flags.
constexpr DWORD kTagRuleEndOptional = 0x1;     // the parser may imply the end tag
constexpr DWORD kTagRuleStartOptional = 0x2;   // the start tag may be implied as well
constexpr DWORD kTagRuleEmpty = 0x4;           // the element has no content
constexpr DWORD kTagRuleAcceptsClass = 0x8;    // the element takes a CLASS attribute
constexpr DWORD kTagRuleUnlisted = 0x10;       // no rule of its own: holds anything, nests as inline content
constexpr DWORD kTagRuleInvalid = 0x80000000;  // the rule of {INVALID_TAG_ID}

// An attribute rule: attribute id, flags, value, extra word. Arrays end with
// an entry whose id is -1.
struct AttributeRule {
  int attrId;
  DWORD flags;
  int value;
  int extra;
};
constexpr DWORD kAttrRuleBoolean = 0x1;          // the attribute's value is its own name
constexpr DWORD kAttrRuleKnown = 0x100;          // a known attribute without a rule of its own
constexpr DWORD kAttrRuleOnTheFly = 0x80000000;  // a name registered while asking

// True when the model allows the tag: {ANY} always; an entry of the tag or
// of {ANY}; or a group whose nested list allows it.
bool ContentModelAllows(int tagId, const ContentModelEntry* model);

struct ValidTagInfo {
  int tagId = INVALID_TAG_ID;
  DWORD flags = 0;
  const ContentModelEntry* contentModel = nullptr;
  const int* allowed = nullptr;  // further allowed ids
  const int* denied = nullptr;
  const AttributeRule* attributeRules = nullptr;
  const int* allowed2 = nullptr;  // further allowed ids, second list
  const int* denied2 = nullptr;

  // A tag is a candidate when the content model or either allowed list holds
  // it; a candidate in both denied lists is refused.
  bool Allows(int tag) const;
  bool IsAttributeRegisteredOnTheFly(int attrId) const;
  // With an id: the rule's entry for it, else {id, kAttrRuleKnown, 0, 0}.
  // With id 0: name is registered (case ignored) and the answer is
  // {new id, kAttrRuleOnTheFly, new id, 0}.
  AttributeRule GetAttributeRule(int attrId, const char16_t* name) const;
};

// The rules of run-time tags: element i holds the rule of tag 4096 + i. The
// array owns its records.
class ValidTagArray : public CTypedPtrArray<CPtrArray, ValidTagInfo*> {
 public:
  ValidTagArray() = default;
  ~ValidTagArray() override;
  ValidTagArray(const ValidTagArray&) = delete;
  ValidTagArray& operator=(const ValidTagArray&) = delete;

  // Grows the array so that it holds a slot for every id up to and including
  // highestId; it never shrinks.
  void ReserveIds(int highestId);
  // The rule (or null) of a run-time id; an id outside the array is an
  // invalid-argument error.
  ValidTagInfo* GetAt(int tagId) const;
  ValidTagInfo*& ElementAt(int tagId);
  // The rule, or null when the id has none (no error).
  const ValidTagInfo* Find(int tagId) const;
  // This array becomes a copy of other, with copies of its records.
  void CopyFrom(const ValidTagArray& other);
  void DeleteAll();

 private:
  INT_PTR IndexOf(int tagId) const;
};
