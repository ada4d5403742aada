/*
 * Brings the parameter, region and repeat names of a page into line with its template before the
 * template is applied. It first looks for orphans on the page and, recursively, inside its repeat
 * entries, and returns early when there are none. Otherwise it gets a set of decisions from the
 * installed dialog handler, or from a cache while a batch is open, and rewrites the page data in
 * place. Cancelling returns before the page's names are changed here. Batch callers must pair each
 * raise of the depth with a lower, since the cache is emptied only when the depth returns to zero.
 */
#include "templates/apply/region_reconcile.h"

#include <memory>
#include <vector>

#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "templates/data/template_data_scope.h"
#include "templates/parse/template_text_ops.h"

namespace {

constexpr int kReconcileCancelled = 10;

int g_templateBatchDepth = 0;

// Allocated once and never deleted, so no destructor runs for it at program exit. Keyed by
// template path.
std::map<CString, std::unique_ptr<RegionNameDecisions>>& DecisionCache() {
  static auto* cache = new std::map<CString, std::unique_ptr<RegionNameDecisions>>;
  return *cache;
}

// True only if the page has the region, the template lacks it, and something other than blanks
// remains once ReplacePrologue has run with empty replacements.
bool ReconcileOrphanedOutsideCode(TemplateInstanceData& page, TemplateInstanceData& templateData, const CString& name) {
  EditableContent* content = page.FindEditable(name);
  if (!content || templateData.HasEditable(name)) return false;
  return !IsBlank(ReplacePrologue(content->content.View(), u"", u"", true).View());
}

bool ReconcileHasOrphans(const TemplateDataDifferences& differences) {
  return !differences.orphanParams.empty() || !differences.orphanRegions.empty() || !differences.orphanRepeats.empty();
}

// The first entry stands for the structure of the whole repeat. Null when the template lacks the
// repeat or has it without entries, and callers then skip that repeat.
TemplateDataScope* ReconcileFirstEntry(TemplateDataScope& scope, const CString& repeatName) {
  RepeatList* list = scope.FindRepeat(repeatName);
  return list && !list->entries.empty() ? list->entries.front().get() : nullptr;
}

// Compares every page entry, at any depth, with the template's first entry of the same repeat, and
// stops at the first orphan found.
bool ReconcileEntriesMismatch(TemplateDataScope& page, TemplateDataScope& templateScope) {
  for (const auto& [name, list] : page.Repeats()) {
    TemplateDataScope* templateEntry = ReconcileFirstEntry(templateScope, CString(name));
    if (!templateEntry) continue;
    for (const auto& entry : list->entries) {
      if (ReconcileHasOrphans(ComputeDifferences(*entry, *templateEntry)) ||
          ReconcileEntriesMismatch(*entry, *templateEntry))
        return true;
    }
  }
  return false;
}

const CString& ReconcileDecidedName(const std::map<CString, CString>& decisions, const CString& name) {
  const auto found = decisions.find(name);
  return found == decisions.end() ? name : found->second;
}

void ApplyScopeDecisions(TemplateDataScope& page, TemplateDataScope& templateScope, const CString& path,
                         const RegionNameDecisions& decisions);

// Paths are built from the page's old names, even for a renamed repeat, because the decisions are
// keyed that way: "rows" at the top gives "rows", and "cells" inside it gives "rows>cells".
void ApplyNestedDecisions(TemplateDataScope& page, TemplateDataScope& templateScope, const CString& path,
                          const ScopeNameDecisions* own, const RegionNameDecisions& decisions) {
  for (const auto& [key, list] : page.Repeats()) {
    if (list->entries.empty()) continue;
    const CString name(key);
    const CString& decided = own ? ReconcileDecidedName(own->repeats, name) : name;
    // A renamed repeat is matched with the template's entry under its new name; a discarded one
    // has no new name, so its old one is looked up.
    TemplateDataScope* templateEntry = ReconcileFirstEntry(templateScope, decided == kDiscardedName ? name : decided);
    if (!templateEntry) continue;
    const CString nested = path.IsEmpty() ? name : path + u">" + name;
    for (const auto& entry : list->entries) ApplyScopeDecisions(*entry, *templateEntry, nested, decisions);
  }
}

void ApplyScopeDecisions(TemplateDataScope& page, TemplateDataScope& templateScope, const CString& path,
                         const RegionNameDecisions& decisions) {
  const auto found = decisions.find(path);
  const ScopeNameDecisions* own = found == decisions.end() ? nullptr : &found->second;
  // Entries are handled before this scope's own renames, while its repeats still carry the old
  // names that the lookups and paths depend on.
  ApplyNestedDecisions(page, templateScope, path, own, decisions);
  if (!own) return;
  for (const auto& [oldName, newName] : own->params) {
    const TemplateParam* param = page.FindParam(oldName);
    if (!param) continue;
    if (newName != kDiscardedName) {
      // Copied so that the arguments don't refer into the page's own storage while SetParameter
      // changes it.
      const TemplateParam copy = *param;
      page.SetParameter(newName, copy.type, copy.value, copy.passthrough, copy.declaredPassthrough,
                        copy.passthroughWithoutValue);
    }
    if (newName != oldName) page.RemoveParam(oldName);
  }
  for (const auto& [oldName, newName] : own->regions) {
    const EditableContent* content = page.FindEditable(oldName);
    if (!content || newName == oldName) continue;
    // Copied because the removal below ends the life of the original.
    const EditableContent moved = *content;
    page.RemoveEditable(oldName);
    if (newName == kDiscardedName) continue;
    // Several old regions may go to one name. With "body" and "head" both mapped to "content", and
    // no such region yet, body's content is moved there first and head's is appended after it.
    if (EditableContent* existing = page.FindEditable(newName)) {
      existing->content += moved.content;
      existing->hasTemplateMarkup = existing->hasTemplateMarkup || moved.hasTemplateMarkup;
    } else {
      page.SetEditable(newName, moved.content, moved.hasTemplateMarkup);
    }
  }
  for (const auto& [oldName, newName] : own->repeats) {
    RepeatList* list = page.FindRepeat(oldName);
    if (!list || newName == oldName) continue;
    if (newName != kDiscardedName) {
      RepeatList* target = page.FindRepeat(newName);
      if (!target) target = page.AddRepeat(newName);
      for (const auto& entry : list->entries) {
        TemplateRepeatEntryData& added = AddRepeatEntry(*target, entry->Encoding());
        for (const auto& [param, value] : entry->Params())
          added.SetParameter(CString(param), value.type, value.value, value.passthrough, value.declaredPassthrough,
                             value.passthroughWithoutValue);
        for (const auto& [region, content] : entry->Editables())
          added.SetEditable(CString(region), content.content, content.hasTemplateMarkup);
      }
    }
    page.RemoveRepeat(oldName);
  }
}

// A missing handler gives the same false as a cancelling user, so callers need only one failure
// path.
bool ReconcileAskForDecisions(TemplateInstanceData& page, TemplateInstanceData& templateData,
                              RegionNameDecisions& decisions, const CString& pagePath, int encoding) {
  const auto resolve = GetTemplateDialogServices().resolveRegionNameMismatches;
  if (!resolve) {
    NoteEmptySlot("TemplateDialogServices.resolveRegionNameMismatches");
    return false;
  }
  return resolve(page, templateData, decisions, pagePath, encoding);
}

}  // namespace

TemplateDialogServices& GetTemplateDialogServices() {
  static TemplateDialogServices services;
  return services;
}

int ReconcileRegionNames(TemplateInstanceData& page, TemplateInstanceData& templateData, const CString& templatePath,
                         const CString& pagePath, int encoding) {
  if (ReconcileOrphanedOutsideCode(page, templateData, BeforeHTMLRegionName()) ||
      ReconcileOrphanedOutsideCode(page, templateData, AfterHTMLRegionName())) {
    if (LocalizedMessageBox(u"templates/error/codeOutsideHTMLOrphaned", MB_OKCANCEL) != IDOK)
      return kReconcileCancelled;
  }
  // The entries are searched only when the top level shows no orphans.
  const bool mismatch =
      ReconcileHasOrphans(ComputeDifferences(page, templateData)) || ReconcileEntriesMismatch(page, templateData);
  if (!mismatch) return 0;
  std::unique_ptr<RegionNameDecisions> fresh;
  RegionNameDecisions* decisions = nullptr;
  if (g_templateBatchDepth > 0) {
    // In a batch the first mismatching page for a template asks, and later ones reuse its answers.
    // The reference stays valid while other paths are added, as map nodes don't move.
    std::unique_ptr<RegionNameDecisions>& cached = DecisionCache()[templatePath];
    if (!cached) {
      cached = std::make_unique<RegionNameDecisions>();
      if (!ReconcileAskForDecisions(page, templateData, *cached, pagePath, encoding)) {
        // Without this, the next page would find a non-null entry and apply unconfirmed decisions
        // without asking. The reference is dead from here on.
        DecisionCache().erase(templatePath);
        return kReconcileCancelled;
      }
    }
    decisions = cached.get();
  } else {
    fresh = std::make_unique<RegionNameDecisions>();
    if (!ReconcileAskForDecisions(page, templateData, *fresh, pagePath, encoding)) return kReconcileCancelled;
    decisions = fresh.get();
  }
  ApplyScopeDecisions(page, templateData, CString(), *decisions);
  return 0;
}

void RaiseTemplateBatchDepth() { ++g_templateBatchDepth; }

// With two nested batches, the first call goes from 2 to 1 and keeps the decisions, the second
// reaches 0 and clears them. A call at 0 does nothing, so the depth can't go negative.
void LowerTemplateBatchDepth() {
  if (g_templateBatchDepth > 0 && --g_templateBatchDepth == 0) DecisionCache().clear();
}
