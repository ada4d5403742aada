/*
 * Gives the run model and the style code their answers about fonts, positioning, inline styles and
 * the current role's settings. Positioning is decided from the tags first and from the computed
 * style only after that. The inline style functions parse an element's style attribute anew on
 * each call and keep nothing between calls. Role questions are asked of the current role each
 * time, with a fixed answer when there is no role.
 */
#include "shell/program/wiring/engine_services_model.h"

#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_value.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/layout/styles/display_class.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "script/api/roles/role_settings.h"
#include "script/translators/translators.h"
#include "shell/app/corvel_app.h"

namespace {

int WiredFontFaceCharSet(const char16_t* faceName) {
  const FontFaceEntry* entry = UIFontTable::Instance().FindFontEntry(faceName);
  // An unknown face gives -1, because 0 is itself a valid character set.
  return entry ? entry->charSet : -1;
}

// A layer pseudo-tag or marker decides; a positioning element is never
// positioned by its CSS; anything else by its computed position.
bool WiredRunPositioned(StyleLookupTable* styles, Run* run, bool absolute) {
  // Text runs and a null run are never positioned.
  if (!run || !run->IsTagged()) return false;
  if (absolute ? IsAbsoluteLayer(run) : IsRelativeLayer(run)) return true;
  if (run->IsPositioningElement() || !styles) return false;
  SmartPointer<StyleSet> set = styles->GetComputedStyle(run, kStyleLayout);
  StyleValueRef value;
  // No computed style, or one without a position, counts as not positioned.
  if (!set || !set->GetProperty(STYLE_PROP_POSITION, value)) return false;
  // The keyword has to match exactly, so an element with position fixed is neither absolute nor
  // relative here.
  return value.GetKeyword() == FindStyleValueKeyword(absolute ? u"absolute" : u"relative");
}

void WiredSetInlineStyleProperty(Run* run, int propertyId, const char16_t* value) {
  // Null and empty text mean the same: take the property out of the style attribute. Any other
  // value is written by SetStylePropertyOnElement and the rest of the function is skipped.
  const CString text(value ? value : u"");
  if (!text.IsEmpty()) {
    SetStylePropertyOnElement(run, propertyId, text, nullptr, nullptr, false);
    return;
  }
  std::unique_ptr<DeclarationList> style = ParseStyleDeclarations(run->GetAttribute(ATTR_STYLE, nullptr, false));
  // If the attribute cannot be parsed or the property cannot be changed, the attribute stays
  // exactly as it was.
  if (!style || !style->SetPropertyText(propertyId, text)) return;
  CString rest;
  style->Print(rest);
  rest.Trim();
  // When nothing but blanks is left, the attribute itself is removed, so the element does not keep
  // an empty one. Otherwise the remaining declarations are written back.
  if (rest.IsEmpty())
    run->RemoveAttribute(ATTR_STYLE);
  else
    run->SetAttributeString(ATTR_STYLE, rest, nullptr);
}

bool WiredInlineStyleHasValue(Run* run, int propertyId, const char16_t* value) {
  // Only the element's own style attribute is looked at; a value that comes from a style sheet
  // does not count.
  std::unique_ptr<DeclarationList> style = ParseStyleDeclarations(run->GetAttribute(ATTR_STYLE, nullptr, false));
  const Declaration* declaration = style ? style->FindDeclaration(propertyId) : nullptr;
  if (!declaration) return false;
  CString now;
  declaration->GetValueText(now);
  // Compares text and not meaning, so bold and 700 differ. A property that is absent has already
  // answered false, even when the value asked for is empty.
  return now == CString(value ? value : u"");
}

// Read once a run: a change of the preference counts from the next start.
bool WiredOnlyAutoUseAutoCreated() {
  // The first call fixes the answer. It has to come after the application object exists, or false
  // is kept for the whole run.
  static const bool only = [] {
    CorvelApp* app = GetCorvelApp();
    return app && app->GetProfileInt(u"Style Sheet Preferences", u"Only AutoUse AutoCreated Styles", 0) != 0;
  }();
  return only;
}

// With no current role the answer is yes. The run model and the style settings share this
// function, so the two agree.
bool RoleUsesStrongAndEmOrDefault() {
  const RoleSettings* role = CurrentRoleSettings();
  return !role || role->editUseStrongAndEm;
}

}  // namespace

void WireModelNeighbours() {
  ModelNeighbours& model = GetModelNeighbours();
  model.fontFaceCharSet = WiredFontFaceCharSet;
  // Every page document nests by the program's one set of writing rules.
  model.documentTagRules = [](CorvelDoc*) -> const HTMLTagRules* { return &WritingTagRules(); };
  model.isRunAbsolutelyPositioned = [](StyleLookupTable* styles, Run* run) {
    return WiredRunPositioned(styles, run, true);
  };
  model.isRunRelativelyPositioned = [](StyleLookupTable* styles, Run* run) {
    return WiredRunPositioned(styles, run, false);
  };

  RunModelServices& runs = GetRunModelServices();
  runs.defaultCharSet = GetDefaultCharSet;
  // Null text is answered here as no markup and does not reach the translators.
  runs.matchesServerMarkup = [](const char16_t* text) { return text && IsTranslatableMarkup(CString(text), 0); };
  runs.usesCssForSingleLineParagraphs = [] {
    const RoleSettings* role = CurrentRoleSettings();
    // No role means yes, as it does for strong and em.
    return !role || role->editSingleLineParagraphsUseCss;
  };
  runs.usesLogicalEmphasis = RoleUsesStrongAndEmOrDefault;
  runs.setInlineStyleProperty = WiredSetInlineStyleProperty;
  runs.inlineStyleHasValue = WiredInlineStyleHasValue;
  runs.updateCharSet = [](Run* run, int defaultCharSet) { return run->UpdateCharSet(defaultCharSet); };

  StyleRoleSettings& roles = GetStyleRoleSettings();
  roles.useStrongAndEm = RoleUsesStrongAndEmOrDefault;
  roles.usesFontTags = [] {
    const RoleSettings* role = CurrentRoleSettings();
    // The default is the other way round: without a role, font tags are not used.
    return role && role->fontUseFontTag;
  };
  roles.onlyAutoUseAutoCreated = WiredOnlyAutoUseAutoCreated;
}

void UnwireModelNeighbours() {
  // The role settings are replaced by a fresh record, and the other two tables are cleared entry
  // by entry, in the reverse order of the wiring.
  GetStyleRoleSettings() = StyleRoleSettings{};
  RunModelServices& runs = GetRunModelServices();
  runs.defaultCharSet = nullptr;
  runs.matchesServerMarkup = nullptr;
  runs.usesCssForSingleLineParagraphs = nullptr;
  runs.usesLogicalEmphasis = nullptr;
  runs.setInlineStyleProperty = nullptr;
  runs.inlineStyleHasValue = nullptr;
  runs.updateCharSet = nullptr;
  ModelNeighbours& model = GetModelNeighbours();
  model.fontFaceCharSet = nullptr;
  model.documentTagRules = nullptr;
  model.isRunAbsolutelyPositioned = nullptr;
  model.isRunRelativelyPositioned = nullptr;
}
