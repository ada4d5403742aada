// Document kind, editable regions and locked runs: the queries by which the
// document, its commands and the script layer decide whether a run or range
// may be changed, and the warning about a template without editable regions.
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/regions/template_save_warning.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr char16_t kNoRegionsWarningName[] = u"Warn No Editable Regions";
constexpr int kNoRegionsWarningKind = 601;

// Built on first use and empty until a warning is set, which ShowTemplateSaveWarning tests for.
TemplateSaveWarning& InstalledWarning() {
  static TemplateSaveWarning warning;
  return warning;
}

// Only elements (with or without content) answer the tag tests.
bool IsTaggedAs(const Run* run, int tag) {
  return run && (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG) && run->tag == tag;
}

// Both ends count, so the test depends on the tag ids between first and last being numbered in one
// unbroken group.
bool IsTaggedInSpan(const Run* run, int first, int last) {
  return run && (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG) && run->tag >= first && run->tag <= last;
}

// A region that stands for its template alone: marked so by the template code.
bool IsNonPassThroughRegion(const Run* run) {
  // The internal attribute wins over the one in the markup: an internal "0" answers false whatever
  // the markup says. Only the first character is looked at.
  const char16_t* value = run->internalAttrs.GetValue(ATTR_EDITABLE_NONPASSTHROUGH, nullptr);
  if (!value) value = run->GetAttribute(ATTR_EDITABLE_NONPASSTHROUGH, nullptr, false);
  return value && value[0] == u'1';
}

// Visits every run below top in document order until visit answers true.
template <class Visit>
bool AnyRunBelow(Run* top, const Visit& visit) {
  // The walk starts at the first child, so top itself is not offered to visit.
  Run* run = top ? top->FirstChildRaw() : nullptr;
  while (run) {
    if (visit(run)) return true;
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run && run != top && !run->NextRaw()) run = run->parent;
    // The climb stops at top even when top has a next sibling; going on from there would leave the
    // subtree.
    if (!run || run == top) break;
    run = run->NextRaw();
  }
  return false;
}

// Paths compared ignoring case, either slash separating folders.
bool SameLocalPath(CString a, CString b) {
  // The paths are taken by value because the replacement changes them.
  a.Replace(u'\\', u'/');
  b.Replace(u'\\', u'/');
  return a.CompareNoCase(b) == 0;
}

}  // namespace

// Setting an empty warning brings back the message box.
void SetTemplateSaveWarning(TemplateSaveWarning warning) { InstalledWarning() = std::move(warning); }

// An answer of 1 means save. An installed warning's answer is passed on unchanged, while the
// message box gives 1 for OK and 0 for anything else.
int ShowTemplateSaveWarning(const CString& registryName, const CString& text, int kind) {
  if (InstalledWarning()) return InstalledWarning()(registryName, text, kind);
  return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK ? 1 : 0;
}

// Either the document kind or the id of the document type is enough; a document without a type is
// judged by its kind alone.
bool CorvelDoc::IsLibraryItem() {
  if (documentKind_ == 1) return true;
  return docTypeInfo_.documentType && docTypeInfo_.documentType->id == CString(u"LibraryItem");
}

bool CorvelDoc::IsTemplate() {
  if (documentKind_ == 2) return true;
  return docTypeInfo_.documentType && docTypeInfo_.documentType->id == CString(u"Template");
}

// A null html_ is taken as a structure cache yet to be built, so template_ is read only after the
// rebuild. Other queries call this before they use what the cache holds.
Run* CorvelDoc::GetTemplateRootRun() {
  if (!html_) RebuildStructureCache(0);
  return template_;
}

// TAG_QV_EDITABLE has no fixed meaning: it is an instance region in a page with a template root, a
// template region in a template, and no region in an ordinary page.
bool CorvelDoc::IsEditableRegionRun(const Run* run) {
  if (IsTaggedAs(run, TAG_QVTINSTANCE_EDITABLE)) return true;
  return IsTaggedAs(run, TAG_QV_EDITABLE) && !IsTemplate() && GetTemplateRootRun();
}

bool CorvelDoc::IsTemplateEditableRegionRun(const Run* run) {
  if (IsTaggedAs(run, TAG_QVTEMPLATE_EDITABLE)) return true;
  return IsTaggedAs(run, TAG_QV_EDITABLE) && IsTemplate();
}

bool CorvelDoc::IsTemplateMarkupRun(const Run* run) {
  if (IsTaggedInSpan(run, TAG_QVTEMPLATE_EDITABLE, TAG_QVTEMPLATE_REPEAT)) return true;
  return IsTaggedAs(run, TAG_QV_EDITABLE) && IsTemplate();
}

bool CorvelDoc::IsTemplateInstanceMarkupRun(const Run* run) {
  if (IsTaggedAs(run, TAG_QV_TEMPLATE) || IsTaggedInSpan(run, TAG_QVTINSTANCE_EDITABLE, TAG_QVTINSTANCE_REPEATENTRY))
    return true;
  return IsTaggedAs(run, TAG_QV_EDITABLE) && !IsTemplate() && GetTemplateRootRun();
}

// The nearest enclosing region or template root decides. In a template root holding a paragraph
// and an editable region, the paragraph and the region's own element are locked, but the region's
// content is not. The search starts at the parent, so a run's own tag has no say, and a run with
// neither above it is not locked.
bool CorvelDoc::IsRunLocked(const Run* run) {
  for (const Run* up = run ? run->parent : nullptr; up; up = up->parent) {
    if (IsEditableRegionRun(up)) return false;
    if (up->IsTemplateRoot()) return true;
  }
  return false;
}

// A page without a title, or one that is neither a template nor has a template root, puts no limit
// on the title. Otherwise the title must lie in a region of the sort that fits the document.
bool CorvelDoc::IsTitleEditable() {
  Run* title = GetTitleRun();
  if (!title) return true;
  const bool isTemplate = IsTemplate();
  if (!isTemplate && !GetTemplateRootRun()) return true;
  for (Run* up = title->GetParent(); up; up = up->GetParent()) {
    if (isTemplate ? IsTemplateEditableRegionRun(up) : IsEditableRegionRun(up)) return true;
  }
  return false;
}

// Tests the kind alone, so a document that is a template only by its type id answers false here. A
// template without a body counts as having no regions.
bool CorvelDoc::HasNoEditableRegions() {
  if (documentKind_ != 2) return false;
  Run* body = GetBodyRun();
  if (!body) return true;
  const bool found = AnyRunBelow(body, [&](Run* run) {
    if (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG) return false;
    // In a template the second test can hold only for TAG_QVTINSTANCE_EDITABLE, a region passed
    // through from another template, which counts unless marked otherwise.
    return IsTemplateEditableRegionRun(run) || (IsEditableRegionRun(run) && !IsNonPassThroughRegion(run));
  });
  return !found;
}

// Returns 1 when saving may go on and 0 when it is declined. Any answer but 1 counts as declined
// and is followed by the notice that nothing was saved.
int CorvelDoc::ConfirmSaveWithoutEditableRegions() {
  if (!HasNoEditableRegions()) return 1;
  CString text;
  GetLocalizedString(text, u"template editing/noEditableRegions");
  if (ShowTemplateSaveWarning(kNoRegionsWarningName, text, kNoRegionsWarningKind) == 1) return 1;
  CString notSaved;
  GetLocalizedString(notSaved, u"template editing/notSavedNoEditableRegions");
  AfxMessageBox(notSaved, MB_OK | MB_ICONINFORMATION);
  return 0;
}

bool CorvelDoc::HasLockedObjects() {
  LockedRegionQueries* set = GetLockedRegionSet();
  return set && set->HasLockedObjects();
}

bool CorvelDoc::RangeMeetsLockedRegion(const RunRange& range) {
  LockedRegionQueries* set = GetLockedRegionSet();
  return set && set->CollectIntersecting(range, nullptr);
}

// An empty path asks whether the page holds any library item at all, so it is answered before the
// source is looked at. An item without a source matches no particular path.
bool CorvelDoc::UsesLibraryItem(const CString& path) {
  if (!html_) RebuildStructureCache(0);
  return AnyRunBelow(root_, [&](Run* run) {
    if (run->kind != RUN_OBJECT_ELEMENT || run->tag != TAG_PSEUDO_LIBITEM) return false;
    if (path.IsEmpty()) return true;
    CString source;
    run->GetAttributeInto(ATTR_SRC, u"", source, false);
    if (source.IsEmpty()) return false;
    CString unescaped;
    // The source goes from escaped link to absolute URL to local path before the comparison:
    // "Library/Hours%20List.lbi" becomes "Library/Hours List.lbi" and is then resolved against the
    // base and site root URLs.
    UnescapeURL(source, unescaped, nullptr, codePage_);
    CString absolute;
    MakeAbsoluteURL(baseURL_, siteRootURL_, unescaped, absolute);
    CString local;
    URLToPath(absolute, local);
    return SameLocalPath(local, path);
  });
}

bool CorvelDoc::IsInfoCodeOutsideHTMLLocked() {
  // Called only so that the structure cache is there before templateInfo_ is read; the root it
  // returns is not needed.
  GetTemplateRootRun();
  const Run* info = templateInfo_;
  // The comparison minds case, so "TRUE" or a missing attribute means not locked.
  return info && CString(info->GetAttribute(ATTR_CODEOUTSIDEHTMLISLOCKED, u"", false)) == CString(u"true");
}

bool CorvelDoc::IsInstanceCodeOutsideHTMLLocked() {
  const Run* root = GetTemplateRootRun();
  return root && CString(root->GetAttribute(ATTR_CODEOUTSIDEHTMLISLOCKED, u"", false)) == CString(u"true");
}

// Parameter runs in a page that is neither a template nor an instance do not count.
bool CorvelDoc::HasTemplateParameters() {
  if (!IsTemplate() && !IsTemplateInstance()) return false;
  return AnyRunBelow(root_, [](Run* run) { return IsTaggedAs(run, TAG_QVTINSTANCE_PARAM); });
}
