#include "shell/app/frames/document/page_display_name.h"

#include <algorithm>

#include "foundation/urls/url_escape.h"
#include "shell/app/frames/status/draft_metadata.h"

namespace {

// The primary file's title of the draft whose version holds the address
// as a draft file; empty when no draft does.
CString DraftPrimaryTitle(const CString& address, DraftMetadataSource& drafts) {
  for (const DraftMetadataView* message : drafts.AllMessages()) {
    if (message == nullptr) continue;
    // The newest version that lists the file names it.
    for (auto version = message->versions.rbegin(); version != message->versions.rend(); ++version) {
      bool listed = false;
      for (const DraftFileView& file : version->files) listed = listed || file.draftAddress.CompareNoCase(address) == 0;
      if (!listed) continue;
      for (const DraftFileView& file : version->files)
        if (file.primary) return file.title;
      return CString();
    }
  }
  return CString();
}

// The last path component of an address, without query or fragment.
CString LastComponent(const CString& address) {
  CString path = address;
  const int cut = path.FindOneOf(u"?#");
  if (cut >= 0) path = path.Left(cut);
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

CString PageDisplayName(const CString& address, DraftMetadataSource& drafts,
                        const std::function<bool(const CString&)>& isEditableExtension) {
  if (address.IsEmpty()) return address;
  const CString title = DraftPrimaryTitle(address, drafts);
  if (!title.IsEmpty()) return title;
  const CString name = LastComponent(address);
  const int dot = name.ReverseFind(u'.');
  const CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
  if (extension.IsEmpty() || (isEditableExtension && isEditableExtension(extension))) return address;
  CString decoded;
  UnescapeURL(name, decoded, nullptr, -1);
  return decoded;
}
