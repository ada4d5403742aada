// The settings of the current user's role in the site of the active page,
// as the site's shared settings file stores them, for the natives that
// follow the site administrator's editing rules. The site administration
// installs the reader; until then no role has settings.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The members the Document natives read, each under the key the shared
// settings file stores it by; the defaults are a new role's.
struct RoleSettings {
  bool groupAllowDeleteFiles = false;          // "group_allow_delete_files"
  bool styleUserCanChange = true;              // "style_user_can_change"
  bool styleUseStandardHtml = true;            // "style_use_standard_html"
  bool styleUseCss = true;                     // "style_use_css"
  bool styleDecorationUserCanChange = true;    // "style_decoration_user_can_change"
  bool styleColorUserCanChange = true;         // "style_color_user_can_change"
  bool fontUserCanChange = true;               // "font_user_can_change"
  bool fontUseFontTag = false;                 // "font_use_font_tag"
  bool fontUseCss = true;                      // "font_use_css"
  bool pasteWordTextOnly = false;              // "paste_word_text_only"
  CString fontUnits = u"pixels";               // "font_units"
  bool editTextOnlyInNonTemplates = false;     // "edit_text_only_in_non_templates"
  bool editEnableExtSourceEdit = false;        // "edit_enable_ext_source_edit"
  bool editAllowCodeDeletion = false;          // "edit_allow_code_deletion"
  bool editAllowMultipleSpaces = false;        // "edit_allow_multiple_spaces"
  bool editSingleLineParagraphsUseCss = true;  // "edit_single_line_paragraphs_use_css"
  bool editUseStrongAndEm = true;              // "edit_use_strong_and_em"
  bool imageOnlySharedAssets = false;          // "image_only_shared_assets"
  bool groupCanPublish = true;                 // "group_can_publish"
  bool editShowAccessibilityOptions = false;   // "edit_show_accessibility_options"
  // The role's permission for outside components.
  bool thirdPartyComponents = false;
};

struct RoleSettingsNeighbours {
  // GetCurrentGroupSettings: the record of the current user's role, live
  // (changes stay until the role's settings are read again); null when the
  // active page's site gives the user no role settings.
  RoleSettings* (*currentGroupSettings)() = nullptr;
  // The role's allowed styles, each entry a list of ".class" texts;
  // answers whether the role limits styles to them at all (false).
  bool (*allowedStyles)(const RoleSettings& role, std::vector<CString>& entries) = nullptr;
};
RoleSettingsNeighbours& GetRoleSettingsNeighbours();

RoleSettings* CurrentRoleSettings();
// Whether fonts are written as CSS for the current role: its
// "font_use_css", true without role settings.
bool GetUseCSSForCurrentRole();

// The program-wide text-only override that the page-state machine sets for
// the length of its own operations; answers the flag.
bool SetTextOnlyOverride(bool on);
bool TextOnlyOverride();
