// Event hashing and the equality tests that confirm a hash match.
#include <cstdint>

#include "engine/model/diff/run_diff.h"
#include "engine/model/names/attr_ids.h"

namespace {

constexpr int kInternalCompared[] = {
    ATTR_OMIT_START_TAG,      ATTR_OMIT_END_TAG,      ATTR_START_TAG_TRAILER, ATTR_END_TAG_TRAILER,
    ATTR_ORIG_START_TAG_NAME, ATTR_ORIG_END_TAG_NAME, ATTR_DBL_BYTE_NBSP,     ATTR_WHITESPACE_AFTER_TAG,
};

// Entities are hashed and compared by name, other runs by their characters. A null text comes back
// as an empty string with length 0, so callers need no null test.
const char16_t* TextOf(const Run* run, int* length) {
  if (run->tag == TEXT_ENTITY) {
    const char16_t* name = run->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, u"");
    int n = 0;
    while (name[n]) ++n;
    *length = n;
    return name;
  }
  const TextRun* text = run->AsText();
  *length = text->text ? text->length : 0;
  return text->text ? text->text : u"";
}

struct Hasher {
  uint32_t h;
  int p = 3;

  // The shift p starts at 3 and grows by one per character, so 29 characters (shifts 3 to 31)
  // count. Later ones add nothing, because shifting a 32-bit value by 32 or more is undefined. p
  // carries over between calls.
  void AddChars(const char16_t* chars, int count) {
    for (int i = 0; i < count; ++i, ++p)
      if (p < 32) h += static_cast<uint32_t>(chars[i]) << p;
  }
  void AddNumber(int n) {
    uint32_t term = p < 32 ? static_cast<uint32_t>(n) << p : 0;
    h = static_cast<uint32_t>(static_cast<int32_t>(h + term) % RunDiff::kTableSize);
    ++p;
  }
};

}  // namespace

int RunDiffHash(const Run* run, int leaving) {
  // A leaving event adds 4 to the seed, so a container's start and end hash from different values.
  Hasher hasher{static_cast<uint32_t>(run->kind + 4 * leaving)};
  switch (run->kind) {
    case RUN_TEXT:
      // Takes in the whole stretch of neighbouring text runs, so "ab" followed by "c" hashes like
      // "abc", as SameTextStretch compares them.
      for (const Run* r = run; r && r->kind == RUN_TEXT; r = r->NextRaw()) {
        int length = 0;
        const char16_t* chars = TextOf(r, &length);
        hasher.AddChars(chars, length);
      }
      break;
    case RUN_DIRECTIVE:
    case RUN_VERBATIM: {
      const CString& markup = run->AsDirective()->markup;
      hasher.AddChars(markup, markup.GetLength());
      break;
    }
    case RUN_EMPTY_TAG:
    case RUN_ELEMENT: hasher.AddNumber(run->tag); break;
    case RUN_OBJECT_ELEMENT: {
      const auto* element = static_cast<const ObjectElementRun*>(run);
      hasher.AddNumber(element->contentTag);
      hasher.AddNumber(static_cast<int>(element->objectHandle));
      break;
    }
    default: break;
  }
  // Results are always negative: a remainder of 5 becomes -5, and 0 becomes -1.
  int h = static_cast<int32_t>(hasher.h) % RunDiff::kTableSize;
  if (h == 0) return -1;
  return h > 0 ? -h : h;
}

// Compares characters across run borders. The inner loops step over used-up and empty runs, and a
// neighbour of another kind ends the stretch. The stretches are equal only if both run out
// together.
static bool SameTextStretch(const Run* a, const Run* b) {
  int ia = 0, ib = 0, la = 0, lb = 0;
  const char16_t* ca = TextOf(a, &la);
  const char16_t* cb = TextOf(b, &lb);
  for (;;) {
    while (ia == la && a) {
      a = a->NextRaw();
      if (a && a->kind != RUN_TEXT) a = nullptr;
      if (a) ca = TextOf(a, &la), ia = 0;
    }
    while (ib == lb && b) {
      b = b->NextRaw();
      if (b && b->kind != RUN_TEXT) b = nullptr;
      if (b) cb = TextOf(b, &lb), ib = 0;
    }
    if (!a || !b) return !a && !b;
    if (ca[ia++] != cb[ib++]) return false;
  }
}

bool RunDiffRunsEqual(const Run* a, const Run* b) {
  if (a->kind != b->kind) return false;
  switch (a->kind) {
    // The hash leaves the tag of a text run out, so it must be tested here.
    case RUN_TEXT: return a->tag == b->tag && SameTextStretch(a, b);
    case RUN_DIRECTIVE: return a->tag == b->tag && a->AsDirective()->markup == b->AsDirective()->markup;
    case RUN_VERBATIM: {
      const VerbatimRun* va = static_cast<const VerbatimRun*>(a->AsDirective());
      const VerbatimRun* vb = static_cast<const VerbatimRun*>(b->AsDirective());
      return a->tag == b->tag && va->errorCode == vb->errorCode && va->markup == vb->markup;
    }
    default: return a->tag == b->tag;
  }
}

// Kept apart from RunDiffRunsEqual, so runs that differ only in attributes can still be paired.
bool RunDiffAttrsEqual(const Run* a, const Run* b) {
  for (int id : kInternalCompared)
    if (a->internalAttrs.GetValueId(id) != b->internalAttrs.GetValueId(id)) return false;
  return a->attrs.SameValues(b->attrs);
}

// idList must end with -1. A delete also looks at the ancestors, since removing the text of a
// STYLE changes that STYLE.
bool RunDiffChange::AffectsTags(const int* idList) const {
  auto listed = [idList](const Run* r) {
    if (!r || !r->IsTagged()) return false;
    for (const int* id = idList; *id != -1; ++id)
      if (*id == r->tag) return true;
    return false;
  };
  if (listed(runA) || listed(runB)) return true;
  if (type == kDiffDelete && runA)
    for (const Run* r = runA->parent; r; r = r->parent)
      if (listed(r)) return true;
  return false;
}
