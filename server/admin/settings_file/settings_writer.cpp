// The settings file's text: one element per line, indented by the key
// table, values quoted and escaped, in the order every reader expects.
#include <exception>
#include <string>

#include "platform/base/strings/utf.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/settings_file/settings_key_table.h"
#include "server/admin/settings_file/settings_text.h"

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";
constexpr char16_t kDeclaration[] = u"<?xml version='1.0' encoding='utf-8'?>";

// Thrown for settings the file cannot hold and turned into false by WriteXML. It keeps the
// pointer, not a copy, so the message must be a literal or otherwise outlive the exception.
struct WriteFailure : std::exception {
  explicit WriteFailure(const char* what) : message(what) {}
  const char* what() const noexcept override { return message; }
  const char* message;
};

// Appends to the caller's string, which must outlive the writer. Nothing here checks that Open and
// Close match; each caller has to pair them, or the text is not well-formed XML.
class SettingsWriter {
 public:
  explicit SettingsWriter(CString& out) : out_(out) {}

  void Line(int key, const CString& body) {
    // The depth depends on the key alone, not on the elements open at the moment: a key with an
    // indent of 2 gets two tabs wherever it is written.
    for (int i = 0; i < SettingsKeyTable::IndentOf(key); ++i) out_ += u'\t';
    out_ += body;
    out_ += kLineEnd;
  }
  void Text(int key, const CString& value) {
    // Escaping happens here, so callers pass the plain value; one escaped beforehand would be
    // escaped twice.
    Line(key, u"<" + Name(key) + u" value='" + EscapeSettingsText(value) + u"' />");
  }
  void Flag(int key, bool value) { Text(key, value ? CString(u"true") : CString(u"false")); }
  void Integer(int key, int value) {
    // Digits and a minus sign need no escaping, so the number goes in directly.
    Line(key, u"<" + Name(key) + u" value='" + CString(pl::FromUtf8(std::to_string(value))) + u"' />");
  }
  void Open(int key) { Line(key, u"<" + Name(key) + u">"); }
  void Close(int key) { Line(key, u"</" + Name(key) + u">"); }
  void TextList(int list, int item, const std::vector<CString>& values) {
    Open(list);
    // An empty list still gets its opening and closing lines; a caller that wants no element at
    // all must test for that itself.
    for (const CString& value : values) Text(item, value);
    Close(list);
  }
  // name='value' pairs in the order given.
  void Item(int key, std::initializer_list<std::pair<const char16_t*, CString>> attributes) {
    // Attribute names are written as given; only the values are escaped, so names must be plain
    // XML names.
    CString body = u"<" + Name(key);
    for (const auto& [name, value] : attributes)
      body += u" " + CString(name) + u"='" + EscapeSettingsText(value) + u"'";
    Line(key, body + u" />");
  }

 private:
  static CString Name(int key) { return CString(SettingsKeyTable::NameOf(key)); }
  CString& out_;
};

// A kind without a case of its own is written as Unknown and does not stop the write.
CString AssetKindName(int kind) {
  switch (kind) {
    case kAssetLibrary: return CString(u"Library");
    case kAssetImage: return CString(u"Image");
    case kAssetVyrel: return CString(u"Vyrel");
    default: return CString(u"Unknown");
  }
}

void WriteAssets(SettingsWriter& writer, int list, int item, const OwnedItems<SharedAsset>& assets) {
  writer.Open(list);
  for (const auto& asset : assets) {
    const CString kind = AssetKindName(asset->kind);
    // Name, kind and location are common to all assets. A library item adds its lock and an image
    // its alternative text; any other kind, including an unknown one, has the three common
    // attributes only.
    if (asset->kind == kAssetLibrary)
      writer.Item(item, {{u"name", asset->name},
                         {u"assetType", kind},
                         {u"location", asset->GetLocation()},
                         {u"lbiLocked", asset->locked ? CString(u"true") : CString(u"false")}});
    else if (asset->kind == kAssetImage)
      writer.Item(item, {{u"name", asset->name},
                         {u"assetType", kind},
                         {u"location", asset->GetLocation()},
                         {u"imageAltText", asset->altText}});
    else
      writer.Item(item, {{u"name", asset->name}, {u"assetType", kind}, {u"location", asset->GetLocation()}});
  }
  writer.Close(list);
}

CString RuleExtensionsText(const DepFileRule& rule) {
  // A default rule is written as a fixed phrase chosen by its category, and its own extension list
  // is left out. A default rule for kDepFileImages, for example, gives "image default"; only other
  // rules list their extensions.
  if (rule.isDefault) {
    switch (rule.category) {
      case kDepFileImages: return CString(u"image default");
      case kDepFileOffice: return CString(u"all office docs");
      default: return CString(u"all files default");
    }
  }
  return DepFileRule::JoinExtensions(rule.extensions);
}

void WriteRole(SettingsWriter& w, const CZGroupSettings& role, bool sitewideAssets) {
  // A role the reader would refuse is never written.
  if (role.group_name.IsEmpty()) throw WriteFailure("Invalid settings(empty group name).");
  w.Open(kKeyGroupListItem);
  w.Text(kKeyGroupName, role.group_name);
  w.Flag(kKeyGroupEnabled, role.group_enabled);
  w.Text(kKeyGroupHomePage, role.group_home_page);
  w.Text(kKeyGroupDescription, role.group_description);
  w.TextList(kKeyGroupCopyPageList, kKeyGroupCopyPageListItem, role.group_copy_page_list);
  w.Flag(kKeyGroupShowAllTemplates, role.group_show_all_templates);
  w.Flag(kKeyGroupAllowDeleteFiles, role.group_allow_delete_files);
  w.Flag(kKeyGroupAllowDeleteRollbacks, role.group_allow_delete_rollbacks);
  w.TextList(kKeyGroupTemplatesList, kKeyGroupTemplatesListItem, role.group_templates_list);
  w.Flag(kKeyGroupFullEditAccess, role.group_full_edit_access);
  w.TextList(kKeyGroupEditAccessList, kKeyGroupEditAccessListItem, role.group_edit_access_list);
  w.Flag(kKeyStyleUserCanChange, role.style_user_can_change);
  w.Flag(kKeyStyleUseStandardHtml, role.style_use_standard_html);
  w.Flag(kKeyStyleUseCss, role.style_use_css);
  w.Flag(kKeyFontUserCanChange, role.font_user_can_change);
  w.Flag(kKeyFontUseFontTag, role.font_use_font_tag);
  w.Flag(kKeyFontUseCss, role.font_use_css);
  w.Flag(kKeyPasteWordAsIs, role.paste_word_as_is);
  w.Flag(kKeyPasteWordTextOnly, role.paste_word_text_only);
  w.Text(kKeyFontUnits, role.font_units);
  w.Flag(kKeyStyleDecorationUserCanChange, role.style_decoration_user_can_change);
  w.Flag(kKeyStyleColorUserCanChange, role.style_color_user_can_change);
  w.Flag(kKeyStyleUseCssFilterFile, role.style_use_css_filter_file);
  w.Text(kKeyStyleCssFilterFilePath, role.style_css_filter_file_path);
  w.TextList(kKeyFontList, kKeyFontListItem, role.font_list);
  w.Flag(kKeyEditTextOnlyInNonTemplates, role.edit_text_only_in_non_templates);
  w.Flag(kKeyEditEnableExtSourceEdit, role.edit_enable_ext_source_edit);
  w.Flag(kKeyEnableThirdPartyInsert, role.enable_third_party_insert);
  w.Flag(kKeyEditAllowCodeDeletion, role.edit_allow_code_deletion);
  w.Flag(kKeyEditAllowMultipleSpaces, role.edit_allow_multiple_spaces);
  w.Flag(kKeyEditSingleLineParagraphsUseCss, role.edit_single_line_paragraphs_use_css);
  w.Flag(kKeyEditUseStrongAndEm, role.edit_use_strong_and_em);
  w.Flag(kKeyEditShowAccessibilityOptions, role.edit_show_accessibility_options);
  w.Integer(kKeyEditLineEnding, role.edit_line_ending);
  w.Flag(kKeyNewAllowBlankDocs, role.new_allow_blank_docs);
  w.Flag(kKeyNewAllowExampleDocs, role.new_allow_example_docs);
  w.Flag(kKeyNewAllowCopyDocs, role.new_allow_copy_docs);
  w.Flag(kKeyDepFilesRestrictSize, role.dep_files_restrict_size);
  w.Integer(kKeyDepFilesMaxSize, role.dep_files_max_size);
  w.Flag(kKeyImageEnableImgProcessing, role.image_enable_img_processing);
  w.Flag(kKeyImageRestrictDimensions, role.image_restrict_dimensions);
  w.Flag(kKeyImageOnlySharedAssets, role.image_only_shared_assets);
  w.Integer(kKeyImageJpegQuality, role.image_jpeg_quality);
  w.Integer(kKeyImageWidth, role.image_width);
  w.Integer(kKeyImageHeight, role.image_height);
  w.Integer(kKeyNewMaxImageSizeK, role.new_max_image_size_k);
  // The file holds the opposite of the field: a role with limit_image_size set is written with the
  // value false here.
  w.Flag(kKeyNewUnlimitedImageSize, !role.limit_image_size);
  w.Flag(kKeyGroupCanPublish, role.group_can_publish);
  // With sitewide assets in use, the role's own list is left out entirely, even if it has entries.
  // Otherwise the list is written even when it is empty.
  if (!sitewideAssets) WriteAssets(w, kKeyGroupSharedAssetList, kKeyGroupSharedAsset, role.shared_assets);
  // Unlike the asset list above, an empty rule list leaves no element at all.
  if (!role.dependent_file_rules.empty()) {
    w.Open(kKeyGroupDependentFileRuleList);
    for (const auto& rule : role.dependent_file_rules)
      w.Item(kKeyGroupDependentFileRule,
             {{u"extensions", RuleExtensionsText(*rule)},
              {u"folderName", rule->GetEscapedFolder()},
              {u"ruleType", DepFileRule::KeywordForPlacement(rule->placement)},
              {u"writeRootRelativeURLs", rule->writeRootRelativeURLs ? CString(u"true") : CString(u"false")}});
    w.Close(kKeyGroupDependentFileRuleList);
  }
  w.Close(kKeyGroupListItem);
}

}  // namespace

bool CZAdminSettings::WriteXML(CString& out, bool withDeclaration) const {
  // Lines are appended as they are made, so after a false result out may hold the beginning of a
  // file and must not be used.
  out.Empty();
  try {
    // Checked before anything is appended; a role without a name is found only when its turn comes
    // in WriteRole.
    if (roles.empty()) throw WriteFailure("Invalid settings(no group).");
    SettingsWriter w(out);
    // The writer appends to the same string, so direct additions and writer lines may be mixed and
    // come out in the order of the calls. An empty line follows the declaration.
    if (withDeclaration) out += CString(kDeclaration) + kLineEnd + kLineEnd;
    const CString root(SettingsKeyTable::NameOf(kKeyRoot));
    // Built by hand because Open takes no attributes; the closing line at the end is its
    // counterpart. The version numbers need no escaping.
    out += u"<" + root + u" write_vers_major='" + CString(pl::FromUtf8(std::to_string(write_vers_major))) +
           u"' read_vers_major='" + CString(pl::FromUtf8(std::to_string(read_vers_major))) + u"' read_vers_minor='" +
           CString(pl::FromUtf8(std::to_string(read_vers_minor))) + u"'>" + kLineEnd;
    CString email;
    // Characters above 255 are refused where the address is typed; one
    // that got here all the same must not be cut to its low byte.
    if (!HexEncodeSettingsText(admin_e_mail2, email)) throw WriteFailure("Invalid settings(e-mail).");
    w.Text(kKeySiteName, site_name);
    w.Integer(kKeyRevisionHistoryLevels, revision_history_levels);
    w.Text(kKeyAdminPassword, DigestToSettingsText(admin_password));
    w.Text(kKeyAdminPasswordSalt, admin_password_salt);
    w.Text(kKeyAdminEmail, email);
    w.Text(kKeyDocDefaultEncoding, doc_default_encoding);
    w.Text(kKeyDocDefaultExtension, doc_default_extension);
    w.Text(kKeyGuardIndexFilename, guard_index_filename);
    // An address that is not valid is written as an empty value, so the element itself is still
    // there.
    w.Text(kKeyServerNotificationUrl,
           notification_url_valid ? CString(pl::FromUtf8(server_notification_url.ToString())) : CString());
    w.Flag(kKeyIsAdminServerType, is_admin_server_type);
    w.Text(kKeyQlServerUrl, ql_server_url);
    w.Flag(kKeyUseSitewideSharedAssets, use_sitewide_shared_assets);
    // The assets stand either in this one list or in the roles, never in both; the same flag goes
    // to WriteRole below.
    if (use_sitewide_shared_assets)
      WriteAssets(w, kKeySitewideSharedAssetList, kKeySitewideSharedAsset, sitewide_shared_assets);
    w.Open(kKeyGroupList);
    // One role without a name makes the whole write fail, including the roles already written.
    for (const auto& role : roles) WriteRole(w, *role, use_sitewide_shared_assets);
    w.Close(kKeyGroupList);
    w.Open(kKeyWebServerSettings);
    // These two lists are left out when empty, while the element around them is written in any
    // case.
    if (!index_files.empty()) w.TextList(kKeyIndexFiles, kKeyIndexFile, index_files);
    if (!url_aliases.empty()) w.TextList(kKeyUrlAliases, kKeyUrlAlias, url_aliases);
    w.Close(kKeyWebServerSettings);
    out += u"</" + root + u">" + kLineEnd;
    return true;
  } catch (const std::exception&) {
    // Takes in WriteFailure and the standard library's own exceptions, such as failed allocations.
    // The message is dropped, so the caller learns only that no usable text was made.
    return false;
  }
}
