#include "script/api/roles/role_setting_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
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
  args.rval().setBoolean(settings ? settings->*Member : WithoutSettings);
  return true;
}

// The rows that fail without a page, and answer as RoleFlag with one.
template <bool RoleSettings::*Member>
bool PageRoleFlag(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  return RoleFlag<Member, false>(cx, argc, vp);
}

bool TextOnlyInNonTemplates(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const RoleSettings* settings = CurrentRoleSettings();
  args.rval().setBoolean(settings && !TextOnlyOverride() && settings->editTextOnlyInNonTemplates);
  return true;
}

bool SingleSpaceParagraphsBR(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(CurrentRoleSettings() == nullptr);
  return true;
}

bool StyleHTMLHeadings(JSContext*, unsigned argc, JS::Value* vp) {
  const RoleSettings* settings = CurrentRoleSettings();
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(!settings ||
                                                 (settings->styleUserCanChange && settings->styleUseStandardHtml));
  return true;
}

bool StyleCSS(JSContext*, unsigned argc, JS::Value* vp) {
  const RoleSettings* settings = CurrentRoleSettings();
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(!settings || (settings->styleUserCanChange && settings->styleUseCss));
  return true;
}

// A template instance takes style changes in its head when its HEAD is
// editable or holds an editable region named "doctitle".
bool HoldsDocTitleRegion(CorvelDoc& page, Run* container) {
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    if (page.IsEditableRegionRun(child)) {
      const char16_t* name = child->GetAttribute(ATTR_NAME, nullptr, false);
      if (name && CString(name) == u"doctitle") return true;
    }
    if (child->IsContainer() && HoldsDocTitleRegion(page, child)) return true;
  }
  return false;
}

bool HeadTakesStyleChanges(CorvelDoc& page) {
  if (!page.IsTemplateInstance()) return true;
  Run* head = page.GetHeadRun();
  if (!head) return false;
  for (Run* up = head->GetParent(); up; up = up->GetParent()) {
    if (page.IsEditableRegionRun(up)) return true;
  }
  return HoldsDocTitleRegion(page, head);
}

// The head test: with a page and a role writing fonts as CSS, whether the
// page's head takes style changes; true otherwise.
bool HeadTest(CorvelDoc* page) { return !page || !GetUseCSSForCurrentRole() || HeadTakesStyleChanges(*page); }

template <bool RoleSettings::*Member>
bool LetUserChange(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const RoleSettings* settings = CurrentRoleSettings();
  args.rval().setBoolean(settings && !(settings->*Member) ? false : HeadTest(NativeDocumentPage(args)));
  return true;
}

bool FontsEmitFontOrSpan(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  const RoleSettings* settings = CurrentRoleSettings();
  return SetStringResult(cx, settings && settings->fontUseFontTag ? u"font" : u"span", args.rval());
}

bool FontsEmitFontUnits(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  CString units = u"pixels";
  if (const RoleSettings* settings = CurrentRoleSettings()) {
    for (const char16_t* word : {u"pixels", u"points", u"ems", u"%"}) {
      if (settings->fontUnits.CompareNoCase(word) == 0) units = word;
    }
  }
  return SetStringResult(cx, units, args.rval());
}

using S = RoleSettings;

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
    JS_GUARDED_FN("getCZSharedSetting_StyleHTMLHeadings", StyleHTMLHeadings, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_StyleCSS", StyleCSS, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsLetUserChange", LetUserChange<&S::fontUserCanChange>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_DecorationLetUserChange", (RoleFlag<&S::styleDecorationUserCanChange, true>), 0,
                  0),
    JS_GUARDED_FN("getCZSharedSetting_ColorLetUserChange", LetUserChange<&S::styleColorUserCanChange>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsEmitFontOrSpan", FontsEmitFontOrSpan, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_FontsEmitFontUnits", FontsEmitFontUnits, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_CanDeletePage", PageRoleFlag<&S::groupAllowDeleteFiles>, 0, 0),
    JS_GUARDED_FN("getCZSharedSetting_allowMultipleSpaces", PageRoleFlag<&S::editAllowMultipleSpaces>, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> RoleSettingDocumentFunctions() { return kRoleSettingFunctions; }
