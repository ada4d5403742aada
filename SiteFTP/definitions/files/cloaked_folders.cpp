#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

// The names of the design-note and template folders, and the warning that
// cloaking them hides what the site needs.
constexpr int kNotesFolderText = 10466;
constexpr int kTemplatesFolderText = 10470;
constexpr int kCloakingSpecialFolderText = 11057;

}  // namespace

int CSiteInfo::AddCloakedFolder(const CString& path) {
  const CString templates = CString(LookupNumberedString(kTemplatesFolderText)) + u"/";
  const CString notes = CString(LookupNumberedString(kNotesFolderText)) + u"/";
  if (path.CompareNoCase(templates) == 0 || path.CompareNoCase(notes) == 0)
    AfxMessageBox(LookupNumberedString(kCloakingSpecialFolderText), MB_OK | MB_ICONINFORMATION);
  // Folders below the new one are covered by it.
  std::erase_if(m_CloakedDirs, [&path](const CString& folder) { return folder.Left(path.GetLength()) == path; });
  m_CloakedDirs.push_back(path);
  return 0;
}
