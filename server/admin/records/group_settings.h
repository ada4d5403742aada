// One role of a site's shared settings: which folders, templates, styles,
// fonts, images and dependent-file placements its users get, and how the
// editor behaves for them. Fields carry the settings file's key names; the
// defaults are a new role's.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "server/admin/records/dep_file_rule.h"
#include "server/admin/records/owned_items.h"
#include "server/admin/records/shared_asset.h"

class CSiteInfo;

class CZGroupSettings {
 public:
  // With withDefaultRule the role places ".css" files in "/css/".
  explicit CZGroupSettings(bool withDefaultRule);

  const CString& GetName() const { return group_name; }
  void SetName(const CString& name) { group_name = name; }
  // Stores the text and its placeholder expansion.
  void SetHomePage(const CString& text);
  const CString& GetHomePage(bool expanded) const { return expanded ? expanded_home_page : group_home_page; }
  // "@@username@@" and "@@email@@" replaced from the site serving the
  // role's root address, each only when its value is not empty.
  CString ExpandPlaceholders(const CString& text) const;
  void ExpandEditableFolders();
  // "/" alone with full edit access.
  const std::vector<CString>& GetEditableFolders(bool expanded) const;
  bool HasFullEditAccess() const { return group_full_edit_access; }
  const OwnedItems<DepFileRule>& GetDependentFileRules() const { return dependent_file_rules; }
  // The style-filter sheet's class selectors for the active page's site
  // (reuse: the list the last load kept); whether a filter is in force.
  bool GetStyleFilterClasses(std::vector<CString>& classes, bool reuse) const;
  // The filter sheet's text from its local copy, the copy first brought up
  // to date from the server; empty without a filter or a readable sheet.
  void LoadStyleFilterSheet(CSiteInfo& site, CString& text) const;
  // Changes whenever the role's values are read or set anew, so copies made
  // of them know when to refresh.
  unsigned Serial() const { return serial_.value; }
  void Touch() { serial_ = RoleSerial(); }

  bool group_enabled = true;
  CString group_description;
  std::vector<CString> group_copy_page_list;
  bool group_show_all_templates = true;
  bool group_allow_delete_files = false;
  bool group_allow_delete_rollbacks = false;
  std::vector<CString> group_templates_list;
  bool style_user_can_change = true;
  bool style_use_standard_html = true;
  bool style_use_css = true;
  bool style_decoration_user_can_change = true;
  bool style_color_user_can_change = true;
  bool style_use_css_filter_file = false;
  CString style_css_filter_file_path;
  bool font_user_can_change = true;
  bool font_use_font_tag = false;
  bool font_use_css = true;
  bool paste_word_as_is = true;
  bool paste_word_text_only = false;
  CString font_units;
  std::vector<CString> font_list;
  bool edit_text_only_in_non_templates = false;
  bool edit_enable_ext_source_edit = false;
  bool enable_third_party_insert = false;
  bool edit_allow_code_deletion = false;
  bool edit_allow_multiple_spaces = true;
  bool edit_single_line_paragraphs_use_css = true;
  bool edit_use_strong_and_em = true;
  bool edit_show_accessibility_options = false;
  int edit_line_ending = 3338;
  bool new_allow_blank_docs = true;
  bool new_allow_example_docs = true;
  bool new_allow_copy_docs = true;
  bool dep_files_restrict_size = false;
  int dep_files_max_size = 50000;
  bool image_enable_img_processing = true;
  bool image_restrict_dimensions = true;
  bool limit_image_size = false;
  bool image_only_shared_assets = false;
  int new_max_image_size_k = 64;
  int image_width = 700;
  int image_height = 700;
  int image_jpeg_quality = 70;
  OwnedItems<SharedAsset> shared_assets;
  OwnedItems<DepFileRule> dependent_file_rules;
  bool group_can_publish = true;
  bool group_full_edit_access = true;
  CString group_name;
  std::vector<CString> group_edit_access_list;
  std::vector<CString> expanded_edit_folders;
  CString group_home_page;
  CString expanded_home_page;
  CString site_root_url;

 private:
  // A copy counts as a new role.
  struct RoleSerial {
    RoleSerial();
    RoleSerial(const RoleSerial&) : RoleSerial() {}
    RoleSerial& operator=(const RoleSerial&);
    unsigned value;
  };
  RoleSerial serial_;
};
