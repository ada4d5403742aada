// The editing view's states of the document commands (new, open, save,
// save as) and its placeholders that only say what they were meant for.
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/command_rules.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/system/message_box.h"

namespace {

void UpdateDocumentNotNoframes(CorvelView& view, CCmdUI* ui) {
  if (!ApplyStateRule(StateRule::NotNoframes, ui, StateRuleFactsFor(ViewFrame(view), &view))) ui->ContinueRouting();
}

// Nothing to save in a page that is unchanged since it was last saved.
void UpdateDocumentSave(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* document = view.GetCorvelDocument();
  if (document && !document->IsModified() && !document->GetPathName().IsEmpty()) {
    ui->Enable(FALSE);
    return;
  }
  UpdateDocumentNotNoframes(view, ui);
}

void ShowViewPlaceholder(CorvelView& view, UINT id) {
  const char16_t* text = id == kReloadSourceCommand  ? u"Reload source from file or HTTP"
                         : id == kViewOptionsCommand ? u"Dialog box with view options"
                                                     : u"Dialog box that does the same thing as the style bar";
  ::MessageBoxW(view.m_hWnd, text, u"", 0);
}

const ViewCommand kDocumentViewCommands[] = {
    {kNewCommand, kNewCommand, nullptr, &UpdateDocumentNotNoframes},
    {kOpenCommand, kOpenCommand, nullptr, &UpdateDocumentNotNoframes},
    {kSaveCommand, kSaveCommand, nullptr, &UpdateDocumentSave},
    {kSaveAsCommand, kSaveAsCommand, nullptr, &UpdateDocumentNotNoframes},
    {kReloadSourceCommand, kViewOptionsCommand, &ShowViewPlaceholder, nullptr},
    {kStyleDialogCommand, kStyleDialogCommand, &ShowViewPlaceholder, nullptr},
};

}  // namespace

std::span<const ViewCommand> DocumentViewCommands() { return kDocumentViewCommands; }
