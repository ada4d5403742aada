/*
 * Interns texts in a pool and hands out counted references to them. Intern finds or adds a string,
 * and its last Release comes back through Remove, which erases it from the set. Lists load through
 * Intern too, so equal texts in an archive become one string.
 */
#include "foundation/strings/counted_string.h"

#include <algorithm>

#include "platform/base/objects/archive.h"

namespace {

constexpr DWORD_PTR kMaxReserved = 4096;

}  // namespace

void CountedString::Release() {
  // The caller holds the last reference, so the pool may erase the string. No member may be
  // touched after Remove.
  if (RefCount() == 1 && pool_) {
    pool_->Remove(*this);  // destroys this string
    return;
  }
  RefCounted::Release();
}

CountedStringPool::~CountedStringPool() {
  // Set before clearing, so an Intern reached while strings are being destroyed adds nothing to
  // the set.
  closing_ = true;
  strings_.clear();
}

void CountedStringPool::Intern(CountedStringPtr& result, std::u16string_view text, bool* inserted) {
  if (inserted) *inserted = false;
  if (closing_) {
    result.Release();
    return;
  }
  auto found = strings_.find(text);
  if (found == strings_.end()) {
    found = strings_.emplace(text, this).first;
    if (inserted) *inserted = true;
  }
  // Set elements are const, but only the count changes, not the text that orders them. A set never
  // moves its elements, so the pointer survives later insertions.
  result = CountedStringPtr(const_cast<CountedString*>(&*found));
}

void CountedStringPool::Remove(const CountedString& string) {
  auto found = strings_.find(std::u16string_view(string.Text()));
  // The identity check keeps another string with an equal text from being erased.
  if (found != strings_.end() && &*found == &string) strings_.erase(found);
}

DWORD HashCountedString(CountedStringPtr string) {
  DWORD h = 0;
  if (string) {
    // "ab" gives 97 * 33 + 98 = 3299. A null pointer and an empty text both hash to 0.
    for (char16_t c : string->Text()) h = h * 33 + c;
  }
  return h;
}

void CountedStringList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(strings_.size());
    for (const CountedStringPtr& string : strings_) {
      ar << CString(std::u16string_view(string->Text()));
    }
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  // The count comes from the file: a damaged one must fail at the end of
  // the data, not in one huge allocation.
  strings_.reserve(strings_.size() + std::min<DWORD_PTR>(count, kMaxReserved));
  for (DWORD_PTR i = 0; i < count; ++i) {
    CString text;
    ar >> text;
    CountedStringPtr string;
    pool_->Intern(string, text.View());
    strings_.push_back(std::move(string));
  }
}
