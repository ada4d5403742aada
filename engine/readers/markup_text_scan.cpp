/*
 * Answers questions about markup text that depend on where its run sits in the tree. The run-based
 * ScanHashExpression wraps the run in a scope for the overload that takes one, and the scope's
 * answer comes from the run's own tag or from its ancestors.
 */
#include "engine/readers/markup_text_scan.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/chartype.h"

namespace {

bool IsServerOutputElement(const Run* run) {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT) return false;
  const char16_t* name = TagIdToName(run->tag);
  return name && (pl::CompareNoCase(name, u"bqoutput") == 0 || pl::CompareNoCase(name, u"bqmail") == 0);
}

}  // namespace

// The walk starts at the parent, so a bqoutput element is not inside itself: its own text passes
// only if its tag id is an application-server one.
bool RunServerMarkupScope::AllowsHashExpressions() const {
  if (!run_) return true;
  if ((run_->kind == RUN_ELEMENT || run_->kind == RUN_EMPTY_TAG) && IsAppServerTagId(run_->tag)) return true;
  for (const Run* ancestor = run_->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (IsServerOutputElement(ancestor)) return true;
  }
  return false;
}

int ScanHashExpression(const Run* run, std::u16string_view text, CString& out, int start, int end) {
  const RunServerMarkupScope scope(run);
  return ScanHashExpression(static_cast<const IServerMarkupScope*>(&scope), text, out, start, end);
}

bool ContainsServerMarkup(const IServerMarkupScope* scope, const CString& text) {
  const std::u16string_view view = text.View();
  CString span;
  // Every position is tried as a start; an empty text never enters the loop and gives false.
  for (int pos = 0; pos < text.GetLength(); ++pos) {
    if (ScanServerMarkupAt(scope, view, span, pos, -1) >= 0) return true;
  }
  return false;
}

bool IsCollapsibleSpace(char16_t c, const Run* run) {
  const bool space = c == u' ' || (c >= u'\t' && c <= u'\r');
  if (!space) return false;
  if (!run) return true;
  // Ordinary text has no entity name, so the null default leaves its spaces collapsible.
  const char16_t* entity = run->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, nullptr);
  return !entity || std::u16string_view(entity) != u"&nbsp;";
}
