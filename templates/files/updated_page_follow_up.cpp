/*
 * Runs a page's text through a temporary document to convert it to XHTML, refresh its behaviors,
 * or both. The encoding is set first, then the text is loaded and converted inside one edit scope,
 * and the result is written out after that scope has closed.
 */
#include "templates/files/updated_page_follow_up.h"

#include "engine/document/core/doc_edit_scope.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/document/source/source_replacement.h"
#include "engine/model/history/edit_descriptor.h"
#include "foundation/neighbours/empty_slot.h"

namespace {

constexpr int kFollowUpEncodingOpcode = 87;

}  // namespace

TemplateFollowUpServices& GetTemplateFollowUpServices() {
  static TemplateFollowUpServices services;
  return services;
}

bool PostProcessUpdatedPage(CString& text, int encoding, bool convertToXHTML, bool refreshBehaviors) {
  TempCorvelDoc page;
  if (!page.OnNewDocument()) return false;
  // The page's interface-string elements are the page's, not texts to show.
  page.SetPlainParse(true);
  if (page.BeginEdit(RunRange(), EditDescriptor(kFollowUpEncodingOpcode)) != S_OK) return false;
  page.ChangeEncoding(encoding, TRUE, TRUE);
  page.EndEdit();
  {
    DocEditScope scope(&page, CString(u"RunTreeBasedUpdates"), true, false);
    SourceReplacement request;
    request.text = &text;
    request.force = true;
    // The text comes from a template and stays as it was written: only what
    // the conversions change is new.
    page.BeginReformatBatch();
    const int replaced = page.ReplaceContentFromSource(request);
    page.EndReformatBatch();
    // Unchanged content is a success too: the conversions below may still have work to do.
    if (replaced != kSourceReplaced && replaced != kSourceUnchanged) return false;
    if (convertToXHTML) page.ConvertToXHTML(true, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (refreshBehaviors) {
      const auto refresh = GetTemplateFollowUpServices().refreshDocumentBehaviors;
      // An unfilled slot is noted and the refresh left out, while a refresh that ran and failed
      // ends the whole call.
      if (!refresh)
        NoteEmptySlot("TemplateFollowUpServices.refreshDocumentBehaviors");
      else if (!refresh(page))
        return false;
    }
  }
  CString written;
  if (!page.WriteSource(written)) return false;
  // Assigned only here, after the last step that can fail.
  text = written;
  return true;
}
