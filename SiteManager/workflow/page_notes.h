// A page's workflow facts in its design notes, by page address: the keys,
// and reads and writes that find the page's local file first (nothing is
// done for an address without one).
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"

namespace note_keys {
inline constexpr char16_t kLastSubmitter[] = u"czLastSubmitter";
inline constexpr char16_t kLastSubmitterEmail[] = u"czLastSubmitterEmail";
inline constexpr char16_t kLastPublishDate[] = u"czLastPublishDate";
inline constexpr char16_t kCurrentState[] = u"czCurrentState";
inline constexpr char16_t kUnplaced[] = u"czUnplaced";
inline constexpr char16_t kTitleModified[] = u"czTitleModified";
inline constexpr char16_t kParentFramesetURL[] = u"czParentFramesetURL";
inline constexpr char16_t kParentFrameID[] = u"czParentFrameID";
inline constexpr char16_t kEmailReviewURL[] = u"czEmailReviewURL";
inline constexpr char16_t kLastEmailReviewDate[] = u"czLastEmailReviewDate";
inline constexpr char16_t kBrowserPreviewURL[] = u"czBrowserPreviewURL";
inline constexpr char16_t kLaunchInExternalEditor[] = u"czLaunchInExternalEditor";
inline constexpr char16_t kHoldingLockFileURL[] = u"czHoldingLockFileURL";
inline constexpr char16_t kCannedContentDependentFlag[] = u"czCannedContentDependentFlag";
inline constexpr char16_t kEditTimeStamp[] = u"czEditTimeStamp";
inline constexpr char16_t kIsDependency[] = u"czIsDependency";
inline constexpr char16_t kIsPublishOrSendFromLocal[] = u"czIsPublishOrSendFromLocal";
inline constexpr char16_t kIsExternalEditImage[] = u"czIsExternalEditImage";
inline constexpr char16_t kExtEditImageParentDraft[] = u"czExtEditImageParentDraft";
}  // namespace note_keys

// The local draft path of the address, else the address's own local path.
CString LocalPathOf(const CString& address);

// The two date keys come back through FormatNoteDate.
bool GetFileDesignNote(const CString& address, const CString& key, CString& value);
bool SetFileDesignNote(const CString& address, const CString& key, const CString& value);
bool RemoveFileDesignNote(const CString& address, const CString& key);
void ForgetFileDesignNotes(const CString& address);
// Now, as decimal seconds since 1970.
bool StampFileDesignNoteTime(const CString& address, const CString& key);

// A text with "/" is a date already; else decimal seconds since 1970 (64
// bits) shown as the user's short date and time without seconds.
CString FormatNoteDate(const CString& text);
CString FormatNoteSeconds(int64_t seconds);
