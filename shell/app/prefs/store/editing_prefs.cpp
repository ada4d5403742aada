/*
 * Ties the editing preference groups to their sections and value names in the application profile.
 * Source format, grid, layout and layout mode each list their fields to a PrefVisitor, so one list
 * per group names the stored values. The tag colours go to the profile directly instead, because
 * high contrast can override a stored colour and each item but the first derives its background's
 * value name from its own name. They carry a changed flag that decides whether an unforced Save
 * writes. The layer defaults are only read here, into a structure that the caller may have partly
 * filled.
 */
#include "shell/app/prefs/store/editing_prefs.h"

#include <algorithm>

#include "foundation/desktop/desktop_services.h"
#include "foundation/desktop/high_contrast.h"
#include "platform/reg/profile.h"

namespace {

constexpr const char16_t* kSourceFormat = u"Source Format";
constexpr const char16_t* kGrids = u"Grids Preferences";
constexpr const char16_t* kLayout = u"Layout Preferences";
constexpr const char16_t* kLayoutMode = u"Layout Mode";
constexpr const char16_t* kTagColors = u"Tag Colors";
constexpr const char16_t* kLayers = u"Layers Defaults";

// Either source is enough: the system's high contrast state or the one the service reports.
bool HighContrast() { return IsHighContrastActive() || ServiceAppHighContrast(); }

// A colour text from the system's colour.
CString SystemColorText(int index) {
  // A COLORREF keeps red in its low byte, so the parts are taken out with the macros and not by
  // reading the value as RRGGBB.
  const COLORREF rgb = ServiceSystemColor(index);
  HTMLColor color{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
  CString text;
  FormatHTMLColor(color, text);
  return text;
}

}  // namespace

// The strings are the stored names. Changing one makes values saved under the old name
// unreachable, and the field then no longer picks them up.
void SourceFormatPrefValues::Visit(PrefVisitor& v) {
  v.Bool(kSourceFormat, u"Indent Enabled", indentEnabled);
  v.Bool(kSourceFormat, u"Use Tabs", useTabs);
  v.Int(kSourceFormat, u"Indent Size", indentSize);
  v.Int(kSourceFormat, u"Tab Size", tabSize);
  v.Bool(kSourceFormat, u"Line Wrap Enabled", lineWrapEnabled);
  v.Int(kSourceFormat, u"Line Wrap Column", lineWrapColumn);
  v.Int(kSourceFormat, u"Line Break Type", lineBreakType);
  v.Bool(kSourceFormat, u"Ignore In Cell", ignoreInCell);
  v.Bool(kSourceFormat, u"Tags Upper Case", tagsUpperCase);
  v.Bool(kSourceFormat, u"Force Tag Case", forceTagCase);
  v.Bool(kSourceFormat, u"Attrs Upper Case", attrsUpperCase);
  v.Bool(kSourceFormat, u"Force Attr Case", forceAttrCase);
}

void GridValues::Visit(PrefVisitor& v) {
  v.Bool(kGrids, u"Visible Grid", visible);
  v.Double(kGrids, u"Visible Grid Resolution", resolution);
  v.Int(kGrids, u"Visible Grid Units", units);
  v.Int(kGrids, u"Visible Grid Draw Type", drawType);
  v.Color(kGrids, u"Visible Grid Color", color);
  v.Bool(kGrids, u"Snap Grid", snap);
}

// The two directions share setting names and differ by the prefix, so "Evolve: Show Grids" and
// "Devolve: Show Grids" are separate values in one section.
void LayoutValues::Visit(PrefVisitor& v) {
  v.Bool(kLayout, u"Constrain Layout", constrainLayout);
  v.Bool(kLayout, u"Evolve: Show Grids", evolveShowGrids);
  v.Bool(kLayout, u"Evolve: Snap To Grid", evolveSnapToGrid);
  v.Bool(kLayout, u"Evolve: Prevent Layer Overlaps", evolvePreventOverlaps);
  v.Bool(kLayout, u"Evolve: Show Layers Palette", evolveShowLayersPalette);
  v.Bool(kLayout, u"Devolve: Show Grids", devolveShowGrids);
  v.Bool(kLayout, u"Devolve: Snap To Grid", devolveSnapToGrid);
  v.Bool(kLayout, u"Devolve: Prevent Layer Overlaps", devolvePreventOverlaps);
  v.Bool(kLayout, u"Devolve: Show Layers Palette", devolveShowLayersPalette);
  v.Bool(kLayout, u"Devolve: Use Transparent GIFs", devolveTransparentGIFs);
  v.Bool(kLayout, u"Devolve: Center Table On Page", devolveCenterTable);
  v.Bool(kLayout, u"Devolve: Generate Most Accurate Table", devolveMostAccurate);
  v.Int(kLayout, u"Devolve: Collapsible Column Width", devolveCollapsibleWidth);
}

// spacerImage is not visited, yet the defaulted operator== still compares it, so two values can
// differ although everything listed here is equal.
void LayoutModeValues::Visit(PrefVisitor& v) {
  v.Color(kLayoutMode, u"HTML Box Color", boxColor);
  v.Color(kLayoutMode, u"Layout Group Color", groupColor);
  v.Color(kLayoutMode, u"Layout Background", background);
  v.Bool(kLayoutMode, u"Use Spacer Images", useSpacerImages);
}

// "Text" has to stay the first row: Load and Save reach it as items_.front() and start their loops
// at the second item.
TPETagColors::TPETagColors() {
  // Items keep the name and default text as bare pointers. They stay valid because they point to
  // string literals, also in copies of the object.
  static const struct {
    const char16_t* name;
    const char16_t* text;
  } kItems[] = {
      {u"Text", u"#000000"},
      {u"Attribute", u"#000099"},
      {u"Bracket", u"#000099"},
      {u"Character", u"#006600"},
      {u"Comment", u"#999999"},
      {u"CSS Property", u"#0000FF"},
      {u"CSS Selector", u"#990099"},
      {u"CSS Value", u"#FF0000"},
      {u"Default tag color", u"#000099"},
      {u"Function Keyword", u"#0000FF"},
      {u"Identifier", u"#000000"},
      {u"Keyword1", u"#0000FF"},
      {u"Operator", u"#0000FF"},
      {u"Number", u"#FF0000"},
      {u"Entity", u"#000000"},
      {u"String", u"#006600"},
      {u"URL", u"#0000FF"},
  };
  for (const auto& item : kItems) items_.push_back({item.name, item.text, PrefColor(item.text), PrefColor()});
  // Only "Text" starts with a background; the other items begin with a default PrefColor there.
  items_.front().background.Set(u"#FFFFFF");
}

const TPETagColors::Item* TPETagColors::Find(const char16_t* name) const {
  // Building a CString makes the comparison go by content; comparing the two pointers would match
  // only the same literal.
  const auto at =
      std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.name == CString(name); });
  return at == items_.end() ? nullptr : &*at;
}

TPETagColors::Item* TPETagColors::Find(const char16_t* name) {
  // Casting const away is sound here because this overload runs only on a non-const object.
  return const_cast<Item*>(static_cast<const TPETagColors&>(*this).Find(name));
}

// Items are updated in place and the vector is not resized, so pointers from Find remain usable
// after a reload.
void TPETagColors::Load() {
  const pl::Profile& profile = pl::AppProfile();
  const bool highContrast = HighContrast();
  Item& text = items_.front();
  CString value = profile.GetProfileString(kTagColors, u"Text", u"#000000");
  // The default passed to the profile covers a missing value; this check also covers one that is
  // stored but empty.
  if (value.IsEmpty()) value = u"#000000";
  text.text.Set(highContrast ? SystemColorText(kColorWindowText) : value);
  value = profile.GetProfileString(kTagColors, u"Background Color", u"#FFFFFF");
  if (value.IsEmpty()) value = u"#FFFFFF";
  text.background.Set(highContrast ? SystemColorText(kColorWindow) : value);
  for (auto item = items_.begin() + 1; item != items_.end(); ++item) {
    value = profile.GetProfileString(kTagColors, item->name, item->defaultText);
    item->text.Set(value.IsEmpty() ? CString(item->defaultText) : value);
    // For "Comment" this reads "Comment Background". The default is empty, so an item without a
    // stored background ends up with none.
    item->background.Set(profile.GetProfileString(kTagColors, CString(item->name) + u" Background", u""));
  }
  changed = 0;
}

void TPETagColors::Save(bool force) {
  // changed starts at 1, so an object that was never loaded is written even without force. After
  // Load or Save, an unforced call does nothing until changed is set again.
  if (!force && !changed) return;
  const pl::Profile& profile = pl::AppProfile();
  auto text = [](const PrefColor& color) {
    CString out;
    FormatHTMLColor(color.color, out);
    return out;
  };
  profile.WriteProfileString(kTagColors, u"Text", text(items_.front().text));
  // The first item's background goes under "Background Color", the name Load reads, and not under
  // "Text Background" as the loop's pattern would give.
  profile.WriteProfileString(kTagColors, u"Background Color", text(items_.front().background));
  for (auto item = items_.begin() + 1; item != items_.end(); ++item) {
    profile.WriteProfileString(kTagColors, item->name, text(item->text));
    profile.WriteProfileString(kTagColors, CString(item->name) + u" Background", text(item->background));
  }
  changed = 0;
}

// Width and height are input as well as output; the other fields are overwritten whatever the
// caller put in them.
void GetLayerDefaultPrefs(LayerDefaultPrefs& defaults) {
  const pl::Profile& profile = pl::AppProfile();
  defaults.tag = profile.GetProfileString(kLayers, u"Tag", u"DIV");
  defaults.visibility = profile.GetProfileString(kLayers, u"Visibility", u"");
  // A caller that arrives with width "300" and an empty height keeps "300" and gets the stored
  // height, or "115" when none is stored.
  if (defaults.width.IsEmpty()) defaults.width = profile.GetProfileString(kLayers, u"Width", u"200");
  if (defaults.height.IsEmpty()) defaults.height = profile.GetProfileString(kLayers, u"Height", u"115");
  defaults.backgroundColor = profile.GetProfileString(kLayers, u"Background Color", u"");
  defaults.backgroundImage = profile.GetProfileString(kLayers, u"Background Image", u"");
  defaults.alwaysNest = profile.GetProfileBool(kLayers, u"Always Nest", false);
  defaults.resizeFix = profile.GetProfileBool(kLayers, u"Use Netscape CSS Resize Fix", true);
}
