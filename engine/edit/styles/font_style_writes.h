// Writing font properties in style mode: one property set on or removed
// from an element through its STYLE attribute, preferring classes of the
// page's own sheet (an auto-created class nobody else uses is changed in
// place, one with the same declarations is reused, a new one is made), and
// the role settings those writes follow.
#pragma once

#include "platform/base/strings/cstring.h"

struct Run;
class StyleFolder;
class DeclarationList;
struct RunRange;

// The style property ids of the font properties the writes and the font
// commands both name.
constexpr int kPropertyFontStyle = 38;
constexpr int kPropertyFontWeight = 40;

// What the current role and the preferences decide; the application
// installs them, and until then the answer beside each applies.
struct StyleRoleSettings {
  // STRONG and EM rather than B and I (true).
  bool (*useStrongAndEm)() = nullptr;
  // The role writes font tags: a background colour stays inline (false).
  bool (*usesFontTags)() = nullptr;
  // Only auto-created classes are reused for a style (false).
  bool (*onlyAutoUseAutoCreated)() = nullptr;
};
StyleRoleSettings& GetStyleRoleSettings();
bool RoleUsesStrongAndEm();

// The prefix of auto-created class names.
CString AutoCreatedClassPrefix();
// The selector ("." and name) names an auto-created class of the page's
// own sheet that folder (the sheet whose rule was found) is.
bool IsAutoClassOfPageSheet(const StyleFolder* folder, const CString& selector);

// folder is the page's own sheet (null: everything stays inline);
// formatted is the range being formatted (its elements take the change as
// well, so they do not count as other users of a class; may be null).
void SetFontAttribute(Run* element, int attrId, const CString& value, bool useStyles, StyleFolder* folder,
                      const RunRange* formatted, bool keepInline);
void SetStylePropertyOnElement(Run* element, int propertyId, CString value, StyleFolder* folder,
                               const RunRange* formatted, bool keepInline);
// Removes the property from STYLE or, failing that, takes the class that
// declares it off the element and carries the class's other declarations
// over.
void RemoveFontProperty(Run* element, int attrId, bool useStyles, StyleFolder* folder, const RunRange* formatted);
