/*
 * Stores a string list as separate design notes and reads it back through the notes cache. Both
 * directions number the items from 0 and must be given the same count key and item format to find
 * each other's notes.
 */
#include "shell/app/utilities/design_note_lists.h"

#include "SiteFTP/transfer/notes_cache.h"

namespace {

CString ItemKey(const CString& format, int number) {
  CString key;
  key.Format(format, number);
  return key;
}

// Text that is not a decimal number counts as 0.
int CountOf(const CString& text) {
  int count = 0;
  for (int index = 0; index < text.GetLength(); ++index) {
    const char16_t digit = text[index];
    // The bound is tested before multiplying: 100000000 may still take a digit, giving at most
    // 1000000009, which fits an int. One bad character discards the whole number, so "12a" counts
    // as 0.
    if (digit < u'0' || digit > u'9' || count > 100000000) return 0;
    count = count * 10 + (digit - u'0');
  }
  return count;
}

}  // namespace

void WriteDesignNoteStringList(const CStringArray& list, const CString& itemKeyFormat, const CString& file,
                               const CString& countKey) {
  QVNotesCache scope(NotesCacheKeepOpen);
  CString count;
  count.Format(u"%d", static_cast<int>(list.GetSize()));
  NotesCacheSetNote(file, countKey, count);
  for (int number = 0; number < list.GetSize(); ++number) {
    NotesCacheSetNote(file, ItemKey(itemKeyFormat, number), list[number]);
  }
}

void ReadDesignNoteStringList(const CString& file, CStringArray& list, const CString& countKey,
                              const CString& itemKeyFormat) {
  list.RemoveAll();
  QVNotesCache scope(NotesCacheKeepCurrent);
  CString countText;
  if (!NotesCacheGetNote(file, countKey, countText)) return;
  const int count = CountOf(countText);
  for (int number = 0; number < count; ++number) {
    CString value;
    // The result is ignored on purpose of position: a missing note still adds an entry, so later
    // items keep their numbers.
    NotesCacheGetNote(file, ItemKey(itemKeyFormat, number), value);
    list.Add(value);
  }
}
