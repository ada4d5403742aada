/*
 * Builds starting settings from one entry of the site list: the object is reset, given the site's
 * values and the password digest, then filled with three roles made by InitialRole. The editing
 * experience is one variable for the whole program, read while roles are made, so
 * SetEditingExperience must run before; roles that already exist keep their values.
 */
#include "server/admin/records/initial_settings.h"

#include <cstring>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/reg/profile.h"
#include "server/admin/settings_file/settings_text.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/helpers/file_type_lists.h"

namespace {

int editingExperience = kEditingExperienceUnchosen;

std::unique_ptr<CZGroupSettings> InitialRole(const CSiteInfo& site, const char16_t* nameKey,
                                             const char16_t* descriptionKey) {
  auto role = std::make_unique<CZGroupSettings>(true);
  role->site_root_url = site.GetRootURL();
  CString text;
  role->SetName(GetLocalizedString(text, nameKey));
  role->group_description = GetLocalizedString(text, descriptionKey);
  // Comes after site_root_url is set, because the home page's placeholders are expanded here from
  // the site found by that address.
  role->SetHomePage(site.m_HomePage);
  // Only the simple choice departs from a new role's defaults; classic and unchosen both leave the
  // two flags true.
  if (editingExperience == kEditingExperienceSimple) {
    role->edit_single_line_paragraphs_use_css = false;
    role->edit_allow_multiple_spaces = false;
  }
  return role;
}

CString FirstEditableExtension() {
  CorvelApp* app = GetCorvelApp();
  // Declared outside the choice below because list may refer to its extensions until the function
  // returns.
  FileTypeList builtIn;
  FillBuiltInEditableTypes(builtIn);
  const CStringArray& list = app ? app->GetEditableExtensions() : builtIn.extensions;
  if (list.GetSize() == 0) return CString();
  CString extension = WithoutLeadingDot(list.GetAt(0));
  return extension.MakeLower();
}

}  // namespace

int GetEditingExperience() { return editingExperience; }

void SetEditingExperience(int choice) {
  editingExperience = choice;
  pl::AppProfile().WriteProfileInt(u"Site Preferences", u"CZ Editing Experience", choice);
}

bool SetAdminEmail(CZAdminSettings& settings, const CString& address) {
  CString coded;
  // The coded text is thrown away: encoding serves only to test that the file can hold the
  // address, which is stored as given.
  if (!HexEncodeSettingsText(address, coded)) return false;
  settings.admin_e_mail2 = address;
  return true;
}

bool MakeInitialAdminSettings(CZAdminSettings& settings, int siteIndex, const unsigned char passwordDigest[16],
                              const CString& salt) {
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return false;
  settings.Reset(site->GetRootURL());
  settings.site_name = site->m_SiteName;
  SetAdminEmail(settings, site->m_EmailAddress);
  // The size comes from the member, since an array parameter is only a pointer and its sizeof
  // would be that of an address.
  std::memcpy(settings.admin_password, passwordDigest, sizeof settings.admin_password);
  settings.admin_password_salt = salt;
  CString content;
  GetEncodingTable().GetCharsetName(GetUICodePage(), settings.doc_default_encoding, content);
  settings.doc_default_extension = FirstEditableExtension();

  auto admin = InitialRole(*site, u"QuilloristAdmin/AdminGroupName", u"QuilloristAdmin/StrInitialAdminDescription");
  admin->edit_enable_ext_source_edit = true;
  admin->enable_third_party_insert = true;
  admin->group_allow_delete_files = true;
  admin->group_can_publish = true;
  auto writer = InitialRole(*site, u"QuilloristAdmin/WriterGroupName", u"QuilloristAdmin/StrInitialWriterDescription");
  writer->group_can_publish = false;
  auto publisher =
      InitialRole(*site, u"QuilloristAdmin/PublisherGroupName", u"QuilloristAdmin/StrInitialPublisherDescription");
  publisher->group_can_publish = true;
  // Administrator, writer and publisher go in by this order. Each pointer is empty after its move,
  // so changes to a role belong above.
  settings.roles.push_back(std::move(admin));
  settings.roles.push_back(std::move(writer));
  settings.roles.push_back(std::move(publisher));

  settings.FillDefaultIndexFiles();
  settings.FillDefaultAliases();
  settings.is_admin_server_type = site->UsesPublishingServer();
  return true;
}
