#include "server/connect/keys/connection_key_names.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/file_naming.h"
#include "foundation/strings/string_tables.h"

namespace {

// A name the file systems at both ends can hold: something left once made
// safe, and nothing beyond 8-bit text, which a peer's narrow code page
// cannot name.
bool IsUsableKeyNameText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] > 0xFF) return false;
  CString safe = text;
  MakeSafeFileName(safe);
  return !safe.IsEmpty();
}

CString KeyNamePart(const CString& text) {
  CString safe = text;
  MakeSafeFileName(safe);
  return safe.Left(kConnectionKeyNamePartLength);
}

// The standard roles keep their meaning under a name any file may carry.
CString StandardRolePart(const CString& role) {
  struct Standard {
    const char16_t* key;
    const char16_t* part;
  };
  static constexpr Standard kStandardRoles[] = {{u"QuilloristAdmin/AdminGroupName", u"Admin"},
                                                {u"QuilloristAdmin/WriterGroupName", u"Writer"},
                                                {u"QuilloristAdmin/PublisherGroupName", u"Publisher"}};
  for (const Standard& standard : kStandardRoles) {
    CString name;
    if (GetLocalizedString(name, standard.key) == role) return CString(standard.part);
  }
  return CString(u"Role");
}

}  // namespace

CString MakeConnectionKeyFileName(const CSiteInfo& site, bool forRole) {
  CString name = IsUsableKeyNameText(site.m_SiteName) ? KeyNamePart(site.m_SiteName) : CString(u"CurrentSite");
  const CString& role = site.m_GroupName;
  if (forRole && !role.IsEmpty()) {
    CString safe = role;
    MakeSafeFileName(safe);
    const CString part = IsUsableKeyNameText(role) && safe == role ? role : StandardRolePart(role);
    name += u"-" + part.Left(kConnectionKeyNamePartLength);
  }
  return name + u".stc";
}
