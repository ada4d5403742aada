// The tag tables of the formatting state and the style value map.
#include <iterator>

#include "engine/model/history/doc_state.h"
#include "engine/model/names/tag_ids.h"

namespace {

// A row pairs a tag id with a bit mask in the first table and with a property index in the second,
// so one linear scan serves both.
struct TagValue {
  int tag;
  int value;
};

// The values run from bit 0 to bit 22 without a repeat, so a set of these tags fits in one DWORD.
// A new row needs a bit of its own, and its place in the table also decides its index in
// DocCharacterTagAt.
constexpr TagValue kCharacterTags[] = {
    {TAG_B, 0x1},         {TAG_U, 0x2},           {TAG_S, 0x4},          {TAG_TT, 0x8},       {TAG_I, 0x10},
    {TAG_EM, 0x20},       {TAG_STRONG, 0x40},     {TAG_CODE, 0x80},      {TAG_SAMP, 0x100},   {TAG_KBD, 0x200},
    {TAG_VAR, 0x400},     {TAG_CITE, 0x800},      {TAG_Q, 0x1000},       {TAG_AU, 0x2000},    {TAG_DFN, 0x4000},
    {TAG_PERSON, 0x8000}, {TAG_ACRONYM, 0x10000}, {TAG_ABBREV, 0x20000}, {TAG_ABBR, 0x40000}, {TAG_INS, 0x80000},
    {TAG_DEL, 0x100000},  {TAG_NOBR, 0x200000},   {TAG_BLINK, 0x400000},
};

// The mapping is many to one: P, H1 to H6 and PRE share kPropBlockFormat, and TD and TH share
// kPropTableCell. An index therefore can't be turned back into a tag.
constexpr TagValue kPropertyTags[] = {
    {TAG_P, kPropBlockFormat},  {TAG_H1, kPropBlockFormat}, {TAG_H2, kPropBlockFormat},   {TAG_H3, kPropBlockFormat},
    {TAG_H4, kPropBlockFormat}, {TAG_H5, kPropBlockFormat}, {TAG_H6, kPropBlockFormat},   {TAG_PRE, kPropBlockFormat},
    {TAG_SUB, kPropSub},        {TAG_SUP, kPropSup},        {TAG_BIG, kPropBig},          {TAG_SMALL, kPropSmall},
    {TAG_A, kPropLink},         {TAG_LANG, kPropLang},      {TAG_FORM, kPropForm},        {TAG_BASEFONT, kPropBaseFont},
    {TAG_FONT, kPropFont},      {TAG_OL, kPropOrderedList}, {TAG_UL, kPropUnorderedList}, {TAG_DL, kPropDefinitionList},
    {TAG_MENU, kPropMenu},      {TAG_DIR, kPropDir},        {TAG_CENTER, kPropCenter},    {TAG_DIV, kPropDiv},
    {TAG_TABLE, kPropTable},    {TAG_TR, kPropTableRow},    {TAG_TD, kPropTableCell},     {TAG_TH, kPropTableCell},
    {TAG_SPAN, kPropSpan},
};

}  // namespace

DWORD DocCharacterTagBit(int tag) {
  for (const TagValue& entry : kCharacterTags)
    if (entry.tag == tag) return static_cast<DWORD>(entry.value);
  // No row has the value 0, so 0 can only mean that the tag is not a character tag.
  return 0;
}

// A caller can count up from 0 until -1 comes back. *bit is left untouched when the index is out
// of range.
int DocCharacterTagAt(int index, DWORD* bit) {
  if (index < 0 || index >= static_cast<int>(std::size(kCharacterTags))) return -1;
  *bit = static_cast<DWORD>(kCharacterTags[index].value);
  return kCharacterTags[index].tag;
}

int DocPropertyIndex(int tag) {
  for (const TagValue& entry : kPropertyTags)
    if (entry.tag == tag) return entry.value;
  return 0;
}

void StylePropertyValues::Construct() {
  for (Node*& bucket : buckets_) bucket = nullptr;
  blocks_.clear();
  // With no blocks yet, the count is set to full so that the first Set allocates one. Starting at
  // 0 would make Set call back() on an empty vector.
  usedInBlock_ = kNodesPerBlock;
}

void StylePropertyValues::Set(int propertyId, const CString& value) {
  // The unsigned cast keeps the bucket in range for a negative id, and Find must compute it the
  // same way.
  const int bucket = static_cast<unsigned>(propertyId) % kBuckets;
  for (Node* node = buckets_[bucket]; node; node = node->next)
    if (node->id == propertyId) {
      node->value = value;
      return;
    }
  // Nodes stay at their address when blocks_ grows, because only the pointers to the blocks move.
  // The bucket chains rely on that.
  if (usedInBlock_ == kNodesPerBlock) {
    blocks_.push_back(std::make_unique<Node[]>(kNodesPerBlock));
    usedInBlock_ = 0;
  }
  Node* node = &blocks_.back()[usedInBlock_++];
  node->id = propertyId;
  node->value = value;
  node->next = buckets_[bucket];
  buckets_[bucket] = node;
}

// The pointer leads into the node itself, so a later Set of the same id changes what it shows and
// Construct ends its life.
const CString* StylePropertyValues::Find(int propertyId) const {
  for (Node* node = buckets_[static_cast<unsigned>(propertyId) % kBuckets]; node; node = node->next)
    if (node->id == propertyId) return &node->value;
  return nullptr;
}
