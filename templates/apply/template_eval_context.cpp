/*
 * Keeps one pointer to the context that template natives write to; a scope object sets it and puts
 * the former one back, so evaluations can nest.
 */
#include "templates/apply/template_eval_context.h"

#include "templates/markup/template_urls.h"

namespace {
TemplateEvalContext* g_currentTemplateEvalContext = nullptr;
}  // namespace

TemplateEvalContext* CurrentTemplateEvalContext() { return g_currentTemplateEvalContext; }

// Scopes must end in the reverse order of their making, or a stale pointer comes back.
TemplateEvalScope::TemplateEvalScope(TemplateEvalContext& context) : previous_(g_currentTemplateEvalContext) {
  g_currentTemplateEvalContext = &context;
}

TemplateEvalScope::~TemplateEvalScope() { g_currentTemplateEvalContext = previous_; }

CString RebaseTemplateURL(const TemplateEvalContext& context, const CString& url) {
  CString rebased = url;
  FixTemplateRelativeURL(rebased, context.templateFolderURL, context.templateRootURL, context.pageFolderURL,
                         context.pageRootURL, false);
  return rebased;
}
