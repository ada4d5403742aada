/*
 * Answers scripts that ask a Document object what the current role's editing rules are, through a
 * table of natives named getCZSharedSetting_. Some rows read one RoleSettings member through a
 * template, some ask RoleAllowsChange, and the rest work out their own answer. The role is looked
 * up again at each call and nothing is cached here, so a changed setting shows at the next call.
 * Rows differ in what they do without a role or without a page, so both cases need checking when a
 * row is moved to another native.
 */
#include "script/api/roles/role_setting_natives.h"

#include "script/api/roles/role_permissions.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/native_results.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_strings.h"

namespace {

// A boolean row: the member with role settings, the fallback without.
template <bool RoleSettings::*Member, bool WithoutSettings>
bool RoleFlag(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const RoleSettings* settings = CurrentRoleSettings();
  // The fallback is chosen row by row: without role settings the PasteWordTextOnly row answers
  // false, while FontsUseEmphasisStrong answers true.
  args.rval().setBoolean(settings ? settings->*Member : WithoutSettings);
  return true;
}

// The rows that fail without a page, and answer as RoleFlag with one.
template <bool RoleSettings::*Member>
bool PageRoleFlag(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // This false is the native's failure result, not a "no" for the script; the return value is left
  // unset.
  if (!NativeDocumentPage(args)) return false;
  return RoleFlag<Member, false>(cx, argc, vp);
}

// The override beats the role's setting for as long as it is on. The page is not looked at, so a
// template instance gets the same answer as any other page, unlike in RoleAllowsChange.
bool TextOnlyInNonTemplates(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const RoleSettings* settings = CurrentRoleSettings();
  args.rval().setBoolean(settings && !TextOnlyOverride() && settings->editTextOnlyInNonTemplates);
  return true;
}

// True only without role settings, when the CSS row answers true as well. Under a role this row is
// false whatever the role's paragraph rule says.
bool SingleSpaceParagraphsBR(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(CurrentRoleSettings() == nullptr);
  return true;
}

// A missing page does not fail the call: null goes on to RoleAllowsChange, which then treats the
// page as no template instance and skips the test of its head.
template <RoleChange Change>
bool RoleAllows(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(RoleAllowsChange(Change, NativeDocumentPage(args)));
  return true;
}

// Without role settings the answer is "span", the same as for a role whose fontUseFontTag is off.
bool FontsEmitFontOrSpan(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  const RoleSettings* settings = CurrentRoleSettings();
  return SetStringResult(cx, settings && settings->fontUseFontTag ? u"font" : u"span", args.rval());
}

bool FontsEmitFontUnits(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  // The result is one of the four listed words in lower case: a role that stores "EMS" gives
  // "ems", and one that stores a word not listed keeps "pixels".
  CString units = u"pixels";
  if (const RoleSettings* settings = CurrentRoleSettings()) {
    for (const char16_t* word : {u"pixels", u"points", u"ems", u"%"}) {
      if (settings->fontUnits.CompareNoCase(word) == 0) units = word;
    }
  }
  return SetStringResult(cx, units, args.rval());
}

using S = RoleSettings;

// Rows with two template arguments stand in parentheses because the preprocessor would otherwise
// split them at the comma into two macro arguments.
constexpr JSFunctionSpec kRoleSettingFunctions[] = {
    JS_GUARDED_FN("getCZSharedSetting_IsEnabledExtSourceEdit", (RoleFlag<&S::editEnableExtSourceEdit, false>), 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_TextOnlyInNonTemplates", TextOnlyInNonTemplates, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsUseEmphasisStrong", (RoleFlag<&S::editUseStrongAndEm, true>), 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_PasteWordTextOnly", (RoleFlag<&S::pasteWordTextOnly, false>), 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_insertSharedAssetsOnly", (RoleFlag<&S::imageOnlySharedAssets, false>), 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_CanDeleteCode", (RoleFlag<&S::editAllowCodeDeletion, false>), 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_SingleSpaceParagraphsCSS", (RoleFlag<&S::editSingleLineParagraphsUseCss, true>),
                  0, 0),
    JS_GUARDED_FN("getCZSharedSetting_SingleSpaceParagraphsBR", SingleSpaceParagraphsBR, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_StyleHTMLHeadings", RoleAllows<RoleChange::kHtmlStyles>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_StyleCSS", RoleAllows<RoleChange::kStyleClasses>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsLetUserChange", RoleAllows<RoleChange::kFonts>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_DecorationLetUserChange", RoleAllows<RoleChange::kDecoration>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_ColorLetUserChange", RoleAllows<RoleChange::kColor>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_ElementsLetUserChange", RoleAllows<RoleChange::kElements>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsEmitFontOrSpan", FontsEmitFontOrSpan, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsEmitFontUnits", FontsEmitFontUnits, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_CanDeletePage", PageRoleFlag<&S::groupAllowDeleteFiles>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_allowMultipleSpaces", PageRoleFlag<&S::editAllowMultipleSpaces>, 0, 0),
};

}  // namespace

// The array has static storage, so the span stays valid. It has no terminating entry, so a reader
// must go by the span's size.
std::span<const JSFunctionSpec> RoleSettingDocumentFunctions() { return kRoleSettingFunctions; }
