/*
 * Fills in the index file names and URL aliases of a settings object. Index names come from the
 * editable extensions, each under two stems; aliases come from the authority of the site root,
 * first through a host lookup and then by reshaping the name at its first dot. The lookup pointer
 * is shared by the whole process and is swapped through SetSettingsHostLookup.
 */
#include "server/admin/records/settings_defaults.h"

#include "platform/base/strings/utf.h"
#include "server/admin/records/admin_settings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/helpers/file_type_lists.h"

namespace {

bool LookupWithTimeout(const std::string& authority, QVVerIR::HostEntry& entry) {
  return QVVerIR::Utils::LookupHost(authority, entry, kAliasLookupTimeoutMs);
}

SettingsHostLookup hostLookup = &LookupWithTimeout;

CString WithAuthority(const QVVerIR::URI& root, const std::string& authority) {
  QVVerIR::URI copy = root;
  copy.SetAuthority(authority);
  return CString(pl::FromUtf8(copy.ToString()));
}

std::vector<CString> EditableExtensions() {
  std::vector<CString> out;
  // Declared outside the else branch because list may point into it until the loop ends.
  FileTypeList builtIn;
  const CStringArray* list = nullptr;
  if (CorvelApp* app = GetCorvelApp()) {
    list = &app->GetEditableExtensions();
  } else {
    FillBuiltInEditableTypes(builtIn);
    list = &builtIn.extensions;
  }
  for (int i = 0; i < list->GetSize(); ++i) {
    CString extension = WithoutLeadingDot(list->GetAt(i));
    out.push_back(extension.MakeLower());
  }
  return out;
}

}  // namespace

SettingsHostLookup SetSettingsHostLookup(SettingsHostLookup lookup) {
  SettingsHostLookup former = hostLookup;
  // Null puts the timed lookup back, so FillDefaultAliases can call the pointer without a check.
  hostLookup = lookup ? lookup : &LookupWithTimeout;
  return former;
}

void CZAdminSettings::FillDefaultIndexFiles() {
  for (const CString& extension : EditableExtensions()) {
    index_files.push_back(u"index." + extension);
    index_files.push_back(u"default." + extension);
  }
  index_files.push_back(CString(u"welcome.htm"));
  index_files.push_back(CString(u"welcome.html"));
}

void CZAdminSettings::FillDefaultAliases() {
  // Aliases already present are left as they are; otherwise the root itself becomes the first one.
  if (site_root_url.IsEmpty() || !url_aliases.empty()) return;
  url_aliases.push_back(site_root_url);
  const QVVerIR::URI root(pl::ToUtf8(site_root_url.View()));
  const std::string authority = root.GetAuthority();
  QVVerIR::HostEntry entry;
  if (!authority.empty() && hostLookup(authority, entry)) {
    if (!entry.officialName.empty() && entry.officialName != authority)
      url_aliases.push_back(WithAuthority(root, entry.officialName));
    for (const std::string& alias : entry.aliases) url_aliases.push_back(WithAuthority(root, alias));
    if (!entry.address.empty()) url_aliases.push_back(WithAuthority(root, entry.address));
  }
  const size_t dot = authority.find('.');
  // The dots of an IPv4 address separate numbers, not names, so the forms below do not apply.
  if (dot == std::string::npos || QVVerIR::Utils::IsIPv4Address(root.GetHost())) return;
  const std::string head = authority.substr(0, dot);
  const std::string tail = authority.substr(dot + 1);
  if (tail.find('.') == std::string::npos) {
    url_aliases.push_back(WithAuthority(root, "www." + authority));
    return;
  }
  if (head == "www") url_aliases.push_back(WithAuthority(root, tail));
  url_aliases.push_back(WithAuthority(root, head));
}
