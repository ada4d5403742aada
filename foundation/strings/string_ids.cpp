/*
 * Gives equal texts one shared address by keeping a single copy of each in a process-wide
 * collection. InternStringID inserts the caller's text, and StringIDCollection supplies the
 * hashing, comparing, copying and freeing for zero-ended 16-bit keys. HashKey and KeysEqual must
 * agree: texts that compare equal must hash the same.
 */
#include "foundation/strings/string_ids.h"

#include <cstdlib>
#include <cstring>

#include "foundation/crypto/hash_bytes.h"
#include "foundation/strings/compact_string.h"

namespace {

const char16_t* AsText(HashedCollection::Key key) { return reinterpret_cast<const char16_t*>(key); }

std::size_t TextLength(const char16_t* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

// The copies are freed here because a virtual call made from a base destructor would no longer
// reach this class's FreeKey.
StringIDCollection::~StringIDCollection() {
  int cursor = 0;
  Key key;
  Value value;
  while (Next(cursor, &key, &value))
    if (key) FreeKey(key);
}

std::uint32_t StringIDCollection::HashKey(Key key) const {
  const char16_t* text = AsText(key);
  return HashBytes(text, static_cast<std::uint32_t>(2 * TextLength(text)), 1);
}

bool StringIDCollection::KeysEqual(Key stored, Key key) const {
  const char16_t* a = AsText(stored);
  const char16_t* b = AsText(key);
  while (*a && *a == *b) ++a, ++b;
  // The loop ends at the first difference or at the end of a. "ab" against "abc" stops at 0
  // against 'c' and is unequal.
  return *a == *b;
}

// The copy is prefixed by a zero unit so that the byte before the text is 0,
// which makes the identifier a static-form CompactString.
StringIDCollection::Key StringIDCollection::CopyKey(Key key) {
  const char16_t* text = AsText(key);
  const std::size_t length = TextLength(text);
  // One extra unit for the leading zero and one for the ending zero: "abc" takes 5 units.
  auto* copy = static_cast<char16_t*>(std::malloc((length + 2) * sizeof(char16_t)));
  copy[0] = 0;
  std::memcpy(copy + 1, text, (length + 1) * sizeof(char16_t));
  return reinterpret_cast<Key>(copy + 1);
}

// The key points one unit into its block, so step back to the address malloc returned.
void StringIDCollection::FreeKey(Key stored) { std::free(const_cast<char16_t*>(AsText(stored)) - 1); }

StringIDCollection& GetStringIDCollection() {
  static auto* collection = new StringIDCollection;
  return *collection;
}

const char16_t* InternStringID(const char16_t* text) {
  if (!text) return nullptr;
  return AsText(*GetStringIDCollection().Insert(reinterpret_cast<HashedCollection::Key>(text)));
}

const char16_t* InternCompactString(const CompactString& text) { return InternStringID(text.Text()); }
