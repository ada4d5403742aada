/*
 * Builds a row from a listing entry or from a site root; IsFolder then judges it by the entry's
 * kind, not by its icon.
 */
#include "siteviews/shared/browse/fb_item.h"

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "platform/base/strings/utf.h"

FBItem::FBItem(const QVVerIR::NetDirEntry& listed, bool isLocked) : entry(listed), locked(isLocked), isEntry(true) {
  // Works on a copy: "pics/" is shown as "pics" while entry.name keeps the listed form. A name of
  // slashes alone ends up empty.
  std::string text = listed.name;
  while (!text.empty() && text.back() == '/') text.pop_back();
  name = CString(pl::FromUtf8(text));
  icon = IsFolder() ? kFBFolderIcon : static_cast<short>(GetFileTypeIconId(name, true));
}

FBItem::FBItem(const CString& rootAddress, int site, const CString& root)
    : isEntry(false), name(rootAddress), icon(kFBFolderIcon), siteIndex(site), rootPath(root) {
  entry.kind = 0;
}

bool FBItem::IsFolder() const {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}
