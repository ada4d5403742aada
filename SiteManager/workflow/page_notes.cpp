/*
 * Reads and writes a page's design notes by the page's address. LocalPathOf turns the address into
 * a local path, and the note calls hand that path to the notes cache or give up when it is empty.
 * StampFileDesignNoteTime stores seconds, but GetFileDesignNote returns the two date keys as text
 * for the user, so a value read that way is not the one stored.
 */
#include "SiteManager/workflow/page_notes.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <ctime>
#include <memory>
#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "platform/net/verir/uri.h"

using namespace location_call;

namespace {

constexpr int kMostDateCharacters = 128;

bool IsDateKey(const CString& key) {
  return key == note_keys::kLastEmailReviewDate || key == note_keys::kLastPublishDate;
}

// ICU's factories may return null, and the text is then empty rather than a failure.
CString FormatWith(icu::DateFormat* format, UDate when) {
  if (!format) return CString();
  icu::UnicodeString text;
  format->format(when, text);
  // The buffer of an ICU string need not end in a zero, so its length is passed along with it.
  const std::u16string shown(text.getBuffer(), static_cast<size_t>(text.length()));
  return CString(shown.substr(0, kMostDateCharacters).c_str());
}

}  // namespace

CString LocalPathOf(const CString& address) {
  CString path = CZSiteManager::GetInstance().GetLocalPath(address, kLocationLocal);
  if (!path.IsEmpty()) return path;
  const std::string local = QVVerIR::URI(Utf8(address)).ToLocalPath();
  return local.empty() ? CString() : CString(pl::FromNative(local));
}

bool GetFileDesignNote(const CString& address, const CString& key, CString& value) {
  const CString path = LocalPathOf(address);
  if (path.IsEmpty()) return false;
  CString found;
  // value is written only when the note is found; after a false answer the caller still has what
  // it put there.
  if (!NotesCacheGetNote(path, key, found)) return false;
  value = IsDateKey(key) ? FormatNoteDate(found) : found;
  return true;
}

bool SetFileDesignNote(const CString& address, const CString& key, const CString& value) {
  const CString path = LocalPathOf(address);
  return !path.IsEmpty() && NotesCacheSetNote(path, key, value);
}

bool RemoveFileDesignNote(const CString& address, const CString& key) {
  const CString path = LocalPathOf(address);
  return !path.IsEmpty() && NotesCacheRemoveNote(path, key);
}

void ForgetFileDesignNotes(const CString& address) {
  const CString path = LocalPathOf(address);
  if (!path.IsEmpty()) NotesCacheForgetFile(path);
}

bool StampFileDesignNoteTime(const CString& address, const CString& key) {
  return SetFileDesignNote(address, key, Text(std::to_string(static_cast<int64_t>(std::time(nullptr)))));
}

CString FormatNoteSeconds(int64_t seconds) {
  // ICU counts time in milliseconds, held in a double.
  const UDate when = static_cast<UDate>(seconds) * 1000.0;
  std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort));
  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort));
  CString text = FormatWith(date.get(), when);
  text += u" ";
  text += FormatWith(time.get(), when).View();
  return text;
}

CString FormatNoteDate(const CString& text) {
  if (text.Find(u'/') >= 0) return text;
  int64_t seconds = 0;
  // Reading stops at the first character that is no digit, so "12a" counts as 12, and a text with
  // no leading digit counts as 0, the start of 1970.
  for (const char16_t c : text.View()) {
    if (c < u'0' || c > u'9') break;
    seconds = seconds * 10 + (c - u'0');
    // Tested after each digit, so seconds is at most 2^40 when it is next multiplied by ten, and
    // the product stays far inside 64 bits.
    if (seconds > (int64_t{1} << 40)) break;  // far past any date a note holds
  }
  return FormatNoteSeconds(seconds);
}
