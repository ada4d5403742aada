/*
 * Adapts the relinking of behavior calls, which takes a plain function and a void pointer, to two
 * uses: moving addresses for a relocation and offering them to a caller's callback. Each public
 * function passes its context or callback as the user pointer, and its adapter casts that pointer
 * back to the same type, so the pairs must not be mixed.
 */
#include "script/documents/behavior_link_services.h"

#include "engine/document/commands/link_rewrite.h"
#include "engine/model/positions/run_pos.h"
#include "script/documents/document_behavior_links.h"

namespace {

bool IsAddressKind(int kind) { return kind >= kBehaviorArgumentNavigation && kind <= kBehaviorArgumentURL; }

bool MoveAddress(int kind, int, int, const CString& value, CString& replacement, void* user) {
  const auto* context = static_cast<const LinkRewriteContext*>(user);
  // The kind is tested first, so RewriteLink is not called for an argument that is no address.
  return IsAddressKind(kind) && RewriteLink(*context, value, replacement, true);
}

bool OfferAddress(int kind, int, int, const CString& value, CString& replacement, void* user) {
  const auto* callback = static_cast<const BehaviorURLCallback*>(user);
  return IsAddressKind(kind) && (*callback)(value, kind, replacement);
}

}  // namespace

bool RewriteBehaviorArguments(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context) {
  RunRange range;
  range.SetRunSpan(first, last);
  return RelinkDocumentRange(document, range, MoveAddress, const_cast<LinkRewriteContext*>(&context));
}

bool FindBehaviorURLsInAttribute(const CString& name, const CString& value, const BehaviorURLCallback& callback,
                                 CString& rewritten) {
  return RelinkEventHandlerText(name, value, rewritten, OfferAddress, const_cast<BehaviorURLCallback*>(&callback));
}

bool FindBehaviorURLsInScript(const CString& text, const BehaviorURLCallback& callback, CString& rewritten) {
  return RelinkScriptLinks(text, rewritten, OfferAddress, const_cast<BehaviorURLCallback*>(&callback));
}
