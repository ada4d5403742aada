/*
 * Answers lookups between an element's name, its index and its indent from one constant array,
 * with a hash map over the same array for the name to index direction. The enum SettingsKey and
 * the array must list the elements in the same order, since an index is nothing but a row number.
 * The map is built on the first lookup by name and is not changed after that.
 */
#include "server/admin/settings_file/settings_key_table.h"

#include <string_view>
#include <unordered_map>

namespace {

// One row for each SettingsKey value. The rows with indent -1 are names the reader still
// recognises, so that a file holding them is read, though their values are ignored.
struct KeyEntry {
  const char16_t* name;
  int indent;  // -1: never written
};

// Row 16, for example, is "group_list_item" with indent 2, and kKeyGroupListItem is 16. A new
// element needs its row and its enum value at the same place: a row in the wrong place shifts the
// meaning of those after it, and a row too few still compiles but ends the array with a null name.
constexpr KeyEntry kKeys[kSettingsKeyCount] = {
    {u"orvanel_tessaline_hub", 0},
    {u"site_name", 1},
    {u"revision_history_levels", 3},
    {u"admin_password", 1},
    {u"admin_password_salt", 1},
    {u"admin_full_name", -1},
    {u"admin_e_mail2", 1},
    {u"doc_default_encoding", 1},
    {u"doc_default_extension", 1},
    {u"workflow_enabled", -1},
    {u"guard_index_filename", 3},
    {u"server_notification_url", 1},
    {u"use_sitewide_shared_assets", 1},
    {u"sitewide_shared_asset_list", 3},
    {u"sitewide_shared_asset", 4},
    {u"group_list", 1},
    {u"group_list_item", 2},
    {u"group_name", 3},
    {u"group_enabled", 3},
    {u"group_admin_email", -1},
    {u"group_password", -1},
    {u"group_home_page", 3},
    {u"group_description", 3},
    {u"group_copy_page_list", 3},
    {u"group_copy_page_list_item", 4},
    {u"group_show_all_templates", 3},
    {u"group_allow_delete_files", 3},
    {u"group_allow_delete_rollbacks", 3},
    {u"group_templates_list", 3},
    {u"group_templates_list_item", 4},
    {u"group_full_edit_access", 3},
    {u"group_edit_access_list", 3},
    {u"group_edit_access_list_item", 4},
    {u"style_user_can_change", 3},
    {u"style_use_standard_html", 3},
    {u"style_use_css", 3},
    {u"style_decoration_user_can_change", 3},
    {u"style_color_user_can_change", 3},
    {u"style_use_css_filter_file", 3},
    {u"style_css_filter_file_path", 4},
    {u"font_user_can_change", 3},
    {u"font_use_font_tag", 3},
    {u"font_use_css", 3},
    {u"paste_word_as_is", 3},
    {u"paste_word_text_only", 3},
    {u"font_units", 3},
    {u"font_list", 3},
    {u"font_list_item", 4},
    {u"edit_text_only_in_non_templates", 3},
    {u"edit_enable_ext_source_edit", 3},
    {u"enable_third_party_insert", 3},
    {u"edit_allow_code_deletion", 3},
    {u"edit_allow_multiple_spaces", 3},
    {u"edit_single_line_paragraphs_use_css", 3},
    {u"edit_use_strong_and_em", 3},
    {u"edit_show_accessibility_options", 3},
    {u"edit_line_ending", 3},
    {u"new_allow_blank_docs", 3},
    {u"new_allow_example_docs", 3},
    {u"new_allow_copy_docs", 3},
    {u"dep_files_restrict_size", 3},
    {u"dep_files_max_size", 3},
    {u"image_enable_img_processing", 3},
    {u"image_restrict_dimensions", 3},
    {u"new_unlimited_image_size", 3},
    {u"image_only_shared_assets", 3},
    {u"image_jpeg_quality", 3},
    {u"image_width", 3},
    {u"image_height", 3},
    {u"new_max_image_size_k", 3},
    {u"group_can_publish", 3},
    {u"group_shared_asset_list", 3},
    {u"group_shared_asset", 4},
    {u"group_dependent_file_rule_list", 3},
    {u"group_dependent_file_rule", 4},
    {u"web_server_settings", 1},
    {u"index_files", 2},
    {u"index_file", 3},
    {u"url_aliases", 2},
    {u"url_alias", 3},
    {u"is_admin_server_type", 1},
    {u"ql_server_url", 1},
};

// The keys are views of string literals, which live as long as the program, so the map owns no
// text. Being a local static, it is built once even if several threads ask first at the same time.
const std::unordered_map<std::u16string_view, int>& Indices() {
  static const std::unordered_map<std::u16string_view, int> indices = [] {
    std::unordered_map<std::u16string_view, int> map;
    for (int i = 0; i < kSettingsKeyCount; ++i) map.emplace(kKeys[i].name, i);
    return map;
  }();
  return indices;
}

}  // namespace

int SettingsKeyTable::IndexOf(const char16_t* name) {
  // Tested before the lookup, because making a string view from a null pointer is undefined.
  if (!name) return -1;
  const auto found = Indices().find(name);
  return found == Indices().end() ? -1 : found->second;
}

// An index outside the table gives an empty string and not null, so callers can build a message
// from the result without a test.
const char16_t* SettingsKeyTable::NameOf(int index) {
  return index >= 0 && index < kSettingsKeyCount ? kKeys[index].name : u"";
}

int SettingsKeyTable::IndentOf(int index) { return index >= 0 && index < kSettingsKeyCount ? kKeys[index].indent : 0; }
