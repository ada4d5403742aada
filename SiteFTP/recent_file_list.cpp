/*
 * Loads a numbered run of strings from the application profile into slots that stay empty until
 * ReadList runs.
 */
#include "SiteFTP/recent_file_list.h"

#include <string>

#include "platform/base/utf.h"
#include "platform/reg/profile.h"

// A negative size becomes 0, since the cast alone would ask for a huge vector.
CRecentFileList::CRecentFileList(int startIndex, const CString& section, const CString& entryFormat, int size,
                                 int maxDisplayLength)
    : startIndex_(startIndex),
      section_(section),
      entryFormat_(entryFormat),
      maxDisplayLength_(maxDisplayLength),
      entries_(static_cast<size_t>(size > 0 ? size : 0)) {}

void CRecentFileList::ReadList() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    CString entry = entryFormat_;
    const std::u16string number = pl::FromUtf8(std::to_string(i + 1));
    // With "File%d", slot 0 reads "File1".
    entry.Replace(u"%d", number.c_str());
    entries_[i] = pl::AppProfile().GetProfileString(section_, entry, u"");
  }
}
