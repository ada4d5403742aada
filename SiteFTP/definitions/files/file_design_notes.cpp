/*
 * Answers queries about one file's notes from a map that is filled through the notes cache on the
 * first query.
 */
#include "SiteFTP/definitions/files/file_design_notes.h"

#include "SiteFTP/transfer/notes_cache.h"
#include "platform/base/strings/chartype.h"

void FileDesignNotes::Load() {
  if (loaded_) return;
  // Set before the read, so a file whose notes cannot be read is not tried again.
  loaded_ = true;
  notes_.clear();
  if (!NotesCacheReadAll(path_, notes_)) return;
  const auto shown = notes_.find(u"showOnOpen");
  showOnOpen_ = shown != notes_.end() && pl::CompareNoCase(shown->second, u"true") == 0 ? 1 : 0;
}

int FileDesignNotes::IsShowOnOpen() {
  Load();
  return showOnOpen_;
}

CString FileDesignNotes::GetValue(const CString& key) {
  Load();
  const auto found = notes_.find(std::u16string(key.View()));
  return found == notes_.end() ? CString() : CString(found->second);
}
