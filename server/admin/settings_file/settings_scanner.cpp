/*
 * Turns each element of the parsed page into a field of the settings, keeping the current role as
 * state between elements. OnElement is the way in: it passes the run to Handle, which finds the
 * element's key, checks its parent and stores the value, and it turns an exception into a status
 * and a stop. Because elements arrive in document order, the root's version numbers and the switch
 * for sitewide assets affect only what comes after them, and a role's settings go to the role
 * opened last.
 */
#include "server/admin/settings_file/settings_scanner.h"
#include "foundation/files/site_file_endings.h"

#include <string>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "server/admin/records/site_paths.h"
#include "server/admin/settings_file/settings_key_table.h"
#include "server/admin/settings_file/settings_text.h"

namespace {

// What stops the walk: the message (kept for debugging, never shown) and
// the status the settings take.
struct SettingsReadError {
  CString message;
  int status;
};

// Puts the element's name before the text, as in "group_name: missing value.". It does not return,
// so code after a call can rely on the tested condition.
[[noreturn]] void Fail(int key, const char16_t* text) {
  throw SettingsReadError{CString(SettingsKeyTable::NameOf(key)) + u": " + text, kSettingsInvalid};
}

// A text run, a null run and an element whose name is not in the table all give -1, which Handle
// passes over without an error.
int KeyOfRun(const Run* run) {
  if (!run || (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG)) return -1;
  return SettingsKeyTable::IndexOf(TagIdToName(run->tag));
}

// The nearest enclosing element's key; -1 at the top.
int ParentKey(const Run* run) {
  // Runs that are not elements are skipped on the way up. An unknown element is not: it gives -1,
  // so a known element inside it fails wherever a certain parent is required.
  for (const Run* up = run->parent; up; up = up->parent)
    if (up->kind == RUN_ELEMENT || up->kind == RUN_EMPTY_TAG) return KeyOfRun(up);
  return -1;
}

// By name as written: an XML parse keeps the case of names, so "value" is
// not the HTML VALUE attribute. The parser has undone the escaping once.
CString Attribute(const Run* run, const char16_t* name) {
  // Goes through the entries comparing names without regard to case and takes the first match. A
  // missing attribute gives an empty string, so callers can't tell it from one written empty.
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId)) {
    const char16_t* attrName = AttrIdToName(id);
    if (attrName && CString(attrName).CompareNoCase(name) == 0)
      return CString(AttrList::GetStringValue(&run->attrs, id, u""));
  }
  return CString();
}

bool IsTrue(const CString& value) { return value.CompareNoCase(u"true") == 0; }

// Reads the leading number and ignores what follows: "85" and "85%" both give 85. Empty text, text
// that starts with no number and a value too large for an int give 0 instead of an error.
int NumberOf(const CString& value) {
  try {
    return std::stoi(pl::ToUtf8(value.View()));
  } catch (...) {
    return 0;
  }
}

// Gives the address of the field inside the role, so one piece of code in Handle can store all
// plain flags. Null means the key is no such flag. The key kKeyNewUnlimitedImageSize is left out
// because its value is stored inverted, with side effects.
bool* RoleFlag(CZGroupSettings& role, int key) {
  switch (key) {
    case kKeyGroupEnabled: return &role.group_enabled;
    case kKeyGroupShowAllTemplates: return &role.group_show_all_templates;
    case kKeyGroupAllowDeleteFiles: return &role.group_allow_delete_files;
    case kKeyGroupAllowDeleteRollbacks: return &role.group_allow_delete_rollbacks;
    case kKeyGroupFullEditAccess: return &role.group_full_edit_access;
    case kKeyStyleUserCanChange: return &role.style_user_can_change;
    case kKeyStyleUseStandardHtml: return &role.style_use_standard_html;
    case kKeyStyleUseCss: return &role.style_use_css;
    case kKeyStyleDecorationUserCanChange: return &role.style_decoration_user_can_change;
    case kKeyStyleColorUserCanChange: return &role.style_color_user_can_change;
    case kKeyStyleUseCssFilterFile: return &role.style_use_css_filter_file;
    case kKeyFontUserCanChange: return &role.font_user_can_change;
    case kKeyFontUseFontTag: return &role.font_use_font_tag;
    case kKeyFontUseCss: return &role.font_use_css;
    case kKeyPasteWordAsIs: return &role.paste_word_as_is;
    case kKeyPasteWordTextOnly: return &role.paste_word_text_only;
    case kKeyEditTextOnlyInNonTemplates: return &role.edit_text_only_in_non_templates;
    case kKeyEditEnableExtSourceEdit: return &role.edit_enable_ext_source_edit;
    case kKeyEnableThirdPartyInsert: return &role.enable_third_party_insert;
    case kKeyEditAllowCodeDeletion: return &role.edit_allow_code_deletion;
    case kKeyEditAllowMultipleSpaces: return &role.edit_allow_multiple_spaces;
    case kKeyEditSingleLineParagraphsUseCss: return &role.edit_single_line_paragraphs_use_css;
    case kKeyEditUseStrongAndEm: return &role.edit_use_strong_and_em;
    case kKeyEditShowAccessibilityOptions: return &role.edit_show_accessibility_options;
    case kKeyNewAllowBlankDocs: return &role.new_allow_blank_docs;
    case kKeyNewAllowExampleDocs: return &role.new_allow_example_docs;
    case kKeyNewAllowCopyDocs: return &role.new_allow_copy_docs;
    case kKeyDepFilesRestrictSize: return &role.dep_files_restrict_size;
    case kKeyImageEnableImgProcessing: return &role.image_enable_img_processing;
    case kKeyImageRestrictDimensions: return &role.image_restrict_dimensions;
    case kKeyImageOnlySharedAssets: return &role.image_only_shared_assets;
    case kKeyGroupCanPublish: return &role.group_can_publish;
    default: return nullptr;
  }
}

// The same scheme for whole numbers. Handle asks here only after RoleFlag has given null, so a key
// belongs in one of the two switches.
int* RoleInteger(CZGroupSettings& role, int key) {
  switch (key) {
    case kKeyEditLineEnding: return &role.edit_line_ending;
    case kKeyDepFilesMaxSize: return &role.dep_files_max_size;
    case kKeyImageJpegQuality: return &role.image_jpeg_quality;
    case kKeyImageWidth: return &role.image_width;
    case kKeyImageHeight: return &role.image_height;
    case kKeyNewMaxImageSizeK: return &role.new_max_image_size_k;
    default: return nullptr;
  }
}

// Goes by the key of the item, not of the list around it. An item key added to the shared case in
// Handle needs an entry here as well, because the result is dereferenced there without a test.
std::vector<CString>* RoleList(CZGroupSettings& role, int item) {
  switch (item) {
    case kKeyGroupCopyPageListItem: return &role.group_copy_page_list;
    case kKeyGroupTemplatesListItem: return &role.group_templates_list;
    case kKeyGroupEditAccessListItem: return &role.group_edit_access_list;
    case kKeyFontListItem: return &role.font_list;
    default: return nullptr;
  }
}

int AssetKindOf(const CString& text) {
  if (text.CompareNoCase(u"Library") == 0) return kAssetLibrary;
  if (text.CompareNoCase(u"Image") == 0) return kAssetImage;
  if (text.CompareNoCase(u"Vyrel") == 0) return kAssetVyrel;
  return kAssetUnknown;
}

// Null for an asset whose location leads out of the site.
std::unique_ptr<SharedAsset> ReadAsset(const Run* run, const CString& rootURL) {
  auto asset = std::make_unique<SharedAsset>();
  asset->name = Attribute(run, u"name");
  asset->kind = AssetKindOf(Attribute(run, u"assetType"));
  const CString location = Attribute(run, u"location");
  QVVerIR::URI given(pl::ToUtf8(location.View()));
  QVVerIR::URI path;
  // A relative location is used whole as the path, while an absolute one gives up all but its
  // path. Either is then resolved against the site's root, so the host comes from the site and not
  // from the file.
  path.SetPath(given.IsRelative() ? pl::ToUtf8(location.View()) : given.GetPath());
  path.MakeAbsoluteURI(QVVerIR::URI(pl::ToUtf8(rootURL.View())));
  asset->address = CString(pl::FromUtf8(path.ToString()));
  // Tested after resolving, so that the address judged is the very one that is stored.
  if (!rootURL.IsEmpty() && !AddressStaysInRoot(rootURL, asset->address)) return nullptr;
  if (asset->kind == kAssetLibrary) asset->locked = IsTrue(Attribute(run, u"lbiLocked"));
  if (asset->kind == kAssetImage) asset->altText = Attribute(run, u"imageAltText");
  return asset;
}

// Three fixed phrases stand for built-in extension lists: "all office docs" becomes ".doc, .xls,
// .ppt, .pdf" with the kind kDepFileOffice. Other text is taken as the extension list itself and
// makes a custom rule, even when it is empty.
std::unique_ptr<DepFileRule> ReadRule(const Run* run) {
  const CString extensions = Attribute(run, u"extensions");
  const int placement = DepFileRule::PlacementFromKeyword(Attribute(run, u"ruleType"));
  const bool rootRelative = IsTrue(Attribute(run, u"writeRootRelativeURLs"));
  std::unique_ptr<DepFileRule> rule;
  if (extensions == u"image default")
    rule = std::make_unique<DepFileRule>(u".jpg, .jpe, .png, .gif, .jfif", CString(), placement, rootRelative,
                                         kDepFileImages);
  else if (extensions == u"all office docs")
    rule = std::make_unique<DepFileRule>(u".doc, .xls, .ppt, .pdf", CString(), placement, rootRelative, kDepFileOffice);
  else if (extensions == u"all files default")
    rule = std::make_unique<DepFileRule>(CString(), CString(), placement, rootRelative, kDepFileAllOther);
  else
    rule = std::make_unique<DepFileRule>(extensions, CString(), placement, rootRelative, kDepFileCustom);
  rule->SetFolder(Attribute(run, u"folderName"), false);
  return rule;
}

// Makes a folder start and end with a slash: "news" becomes "/news/", "/news/" stays as it is and
// an empty value becomes "/". The empty case comes first because the next line looks at the last
// character.
CString NormalisedFolder(CString folder) {
  if (folder.IsEmpty()) return CString(u"/");
  if (folder[folder.GetLength() - 1] != u'/') folder += u'/';
  if (folder[0] != u'/') folder = u"/" + folder;
  return folder;
}

// All three numbers must be present. The read version must lie between 4 and kReadVersMajor, both
// included; text that is no number becomes 0 and so counts as too old. The write version is stored
// without a range test.
void ReadVersions(const Run* run, CZAdminSettings& settings) {
  // Names and fields are matched by position, so the two arrays must keep the same order.
  const char16_t* names[] = {u"write_vers_major", u"read_vers_major", u"read_vers_minor"};
  int* fields[] = {&settings.write_vers_major, &settings.read_vers_major, &settings.read_vers_minor};
  for (int i = 0; i < 3; ++i) {
    const CString value = Attribute(run, names[i]);
    if (value.IsEmpty()) throw SettingsReadError{CString(u"missing version"), kSettingsInvalid};
    *fields[i] = NumberOf(value);
  }
  if (settings.read_vers_major > CZAdminSettings::kReadVersMajor)
    throw SettingsReadError{CString(u"hub too new"), kSettingsTooNew};
  if (settings.read_vers_major < 4) throw SettingsReadError{CString(u"hub too old"), kSettingsTooOld};
}

}  // namespace

// No exception leaves this method for the walker. A SettingsReadError brings its own status,
// anything else thrown becomes kSettingsUnreadable, and false tells WalkElement to stop.
bool CZAdminSettings::XMLSettingsScanner::OnElement(Run* run, bool leaving, CZAdminSettings* target) {
  try {
    if (!target) throw SettingsReadError{CString(u"param error"), kSettingsInvalid};
    Handle(run, leaving, *target);
    return true;
  } catch (const SettingsReadError& error) {
    if (target) target->status = error.status;
    return false;
  } catch (...) {
    if (target) target->status = kSettingsUnreadable;
    return false;
  }
}

// The one way to the current role for storing values. A role setting that comes before the first
// group_list_item stops the read here instead of going through a null pointer.
CZGroupSettings& CZAdminSettings::XMLSettingsScanner::Role() const {
  if (!current_) throw SettingsReadError{CString(u"bad group."), kSettingsInvalid};
  return *current_;
}

void CZAdminSettings::XMLSettingsScanner::Handle(const Run* run, bool leaving, CZAdminSettings& s) {
  const int key = KeyOfRun(run);
  if (key < 0) return;
  // An element written with an opening and a closing tag counts once;
  // only a role acts on leaving too.
  if (leaving) {
    // Waits for the role's end, when the folders listed inside it have been read.
    if (key == kKeyGroupListItem && current_) current_->ExpandEditableFolders();
    return;
  }
  CString value = Attribute(run, u"value");
  // The address is stored in hexadecimal, unlike the other texts, so it is decoded before the
  // switch.
  if (key == kKeyAdminEmail) value = HexDecodeSettingsText(value);
  const int parent = ParentKey(run);
  // Compares with the nearest enclosing element only, so an element one level too deep or too high
  // stops the read.
  auto needParent = [&](int expected, const char16_t* message = u"bad parent tag.") {
    if (parent != expected) Fail(key, message);
  };
  switch (key) {
    case kKeyRoot: ReadVersions(run, s); return;
    case kKeySiteName:
      needParent(kKeyRoot);
      s.site_name = value;
      return;
    case kKeyRevisionHistoryLevels:
      needParent(kKeyRoot);
      s.revision_history_levels = NumberOf(value);
      return;
    case kKeyAdminPasswordSalt:
      needParent(kKeyRoot);
      s.admin_password_salt = value;
      return;
    case kKeyAdminEmail:
      needParent(kKeyRoot);
      s.admin_e_mail2 = value;
      return;
    case kKeyDocDefaultEncoding:
      needParent(kKeyRoot);
      s.doc_default_encoding = value;
      return;
    case kKeyDocDefaultExtension:
      needParent(kKeyRoot);
      s.doc_default_extension = value;
      return;
    case kKeyGuardIndexFilename:
      needParent(kKeyRoot);
      // The guard page is written into every folder by its name alone.
      s.guard_index_filename = IsLeafFileName(value) ? value : CString();
      return;
    case kKeyAdminPassword:
      if (!DigestFromSettingsText(value, s.admin_password)) Fail(key, u"bad admin password.");
      return;
    case kKeyServerNotificationUrl:
      needParent(kKeyRoot);
      if (!value.IsEmpty()) {
        s.server_notification_url = QVVerIR::URI(pl::ToUtf8(value.View()));
        // An empty value leaves both fields untouched. A relative address is kept but marked as
        // not valid.
        s.notification_url_valid = !s.server_notification_url.IsRelative() && !s.server_notification_url.IsEmpty();
      }
      return;
    case kKeyUseSitewideSharedAssets:
      needParent(kKeyRoot);
      if (!value.IsEmpty()) s.use_sitewide_shared_assets = IsTrue(value);
      return;
    case kKeySitewideSharedAssetList:
    case kKeyGroupList:
    case kKeyWebServerSettings: needParent(kKeyRoot); return;
    case kKeySitewideSharedAsset:
      needParent(kKeySitewideSharedAssetList);
      // When the switch is off the sitewide assets are passed over and those of the roles are
      // read; when it is on it is the other way round. An asset for which ReadAsset gives null is
      // dropped without stopping the read.
      if (s.use_sitewide_shared_assets)
        if (auto asset = ReadAsset(run, s.site_root_url)) s.sitewide_shared_assets.push_back(std::move(asset));
      return;
    case kKeyGroupListItem: {
      needParent(kKeyGroupList);
      auto role = std::make_unique<CZGroupSettings>(false);
      role->site_root_url = s.site_root_url;
      // Taken before the move, which leaves the local pointer null. It stays good as the list of
      // roles grows, because the vector moves the owning pointers and not the roles.
      current_ = role.get();
      s.roles.push_back(std::move(role));
      return;
    }
    case kKeyGroupName:
      needParent(kKeyGroupListItem);
      Role();
      if (value.IsEmpty()) Fail(key, u"missing value.");
      Role().SetName(value);
      return;
    case kKeyGroupHomePage: Role().SetHomePage(value); return;
    case kKeyGroupDescription: Role().group_description = value; return;
    case kKeyStyleCssFilterFilePath:
      // A path leading out of the site is stored as empty, and the read goes on.
      Role().style_css_filter_file_path = SitePathStaysInRoot(s.site_root_url, value) ? value : CString();
      return;
    case kKeyFontUnits: Role().font_units = value; return;
    case kKeyGroupCopyPageListItem:
    case kKeyGroupTemplatesListItem:
    case kKeyGroupEditAccessListItem:
    case kKeyFontListItem: {
      // Relies on SettingsKey placing each list directly before its item:
      // kKeyGroupCopyPageListItem is 24 and kKeyGroupCopyPageList is 23. A value put between such
      // a pair would make every item of that list fail.
      needParent(key - 1);
      std::vector<CString>& list = *RoleList(Role(), key);
      // Files of read version 4.0 have the template extension added to the name. This comes before
      // the root test below, so that the full path is the one tested and stored.
      if (key == kKeyGroupTemplatesListItem && s.read_vers_major == 4 && s.read_vers_minor == 0)
        value += TemplateFileExtension();
      if (key == kKeyGroupEditAccessListItem) value = NormalisedFolder(value);
      if ((key == kKeyGroupCopyPageListItem || key == kKeyGroupTemplatesListItem) &&
          !SitePathStaysInRoot(s.site_root_url, value))
        return;
      list.push_back(value);
      return;
    }
    case kKeyGroupCopyPageList:
    case kKeyGroupTemplatesList:
    case kKeyGroupEditAccessList:
    case kKeyFontList:
    case kKeyGroupSharedAssetList:
    // Called for its check alone: these lists hold no value of their own but must come after a
    // role has been opened.
    case kKeyGroupDependentFileRuleList: Role(); return;
    case kKeyFontUseCss:
      Role().font_use_css = IsTrue(value);
      // The two ways of writing fonts exclude each other here: when font_use_font_tag was read as
      // true earlier in the role, a true value for CSS clears it.
      if (Role().font_use_css) Role().font_use_font_tag = false;
      return;
    case kKeyNewUnlimitedImageSize:
      // The file says "unlimited" and the field says "limited", so "true" stores false and a
      // missing value stores true. A size limit also turns image processing on and the limit on
      // dimensions off, overriding what was read for them before.
      Role().limit_image_size = !IsTrue(value);
      if (Role().limit_image_size) {
        Role().image_enable_img_processing = true;
        Role().image_restrict_dimensions = false;
      }
      return;
    case kKeyGroupSharedAsset:
      // Returns ahead of the parent test, so with sitewide assets in use even a misplaced element
      // is passed over.
      if (s.use_sitewide_shared_assets) return;
      needParent(kKeyGroupSharedAssetList);
      if (auto asset = ReadAsset(run, s.site_root_url)) Role().shared_assets.push_back(std::move(asset));
      return;
    case kKeyGroupDependentFileRule:
      needParent(kKeyGroupDependentFileRuleList);
      Role().dependent_file_rules.push_back(ReadRule(run));
      return;
    case kKeyIndexFiles:
    case kKeyUrlAliases: needParent(kKeyWebServerSettings, u"no web server settings parent"); return;
    case kKeyIndexFile:
      needParent(kKeyIndexFiles, u"bad index list");
      // One entry is enough to keep ParseText from filling in the default index names.
      s.index_files.push_back(value);
      return;
    case kKeyUrlAlias:
      needParent(kKeyUrlAliases, u"bad alias list");
      s.url_aliases.push_back(value);
      return;
    case kKeyIsAdminServerType:
      needParent(kKeyRoot);
      if (!value.IsEmpty()) s.is_admin_server_type = IsTrue(value);
      return;
    case kKeyQlServerUrl:
      needParent(kKeyRoot);
      if (!value.IsEmpty()) s.ql_server_url = value;
      return;
    // Known but not stored. Without these cases they would reach the role lookup below, and an
    // admin_full_name ahead of the first role would stop the read.
    case kKeyAdminFullName:
    case kKeyWorkflowEnabled:
    case kKeyGroupAdminEmail:
    case kKeyGroupPassword: return;
    default: break;
  }
  // What is left are the plain flags and numbers of a role. They need an open role, but their
  // direct parent is not tested. A missing value stores false or 0 and does not keep the role's
  // default.
  if (bool* flag = RoleFlag(Role(), key)) {
    *flag = IsTrue(value);
    Role().Touch();
  } else if (int* number = RoleInteger(Role(), key)) {
    *number = NumberOf(value);
  }
}
