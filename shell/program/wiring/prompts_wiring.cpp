/*
 * Answers two questions the engine asks through hooks, each by running a modal dialog and
 * returning its result as a number. WirePrompts installs both answers and UnwirePrompts removes
 * them. The style hooks are set as a whole, the spacer image hook as a single field.
 */
#include "shell/program/wiring/prompts_wiring.h"

#include "engine/css/sheets/style_operations.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "foundation/strings/string_tables.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "shell/dialogs/questions/spacer_image_prompt.h"

namespace {

constexpr int kReadOnlySheetText = 2122;

// The dialog's own answers are the hook's: Cancel, OK to leave the file as it
// is, the first choice to make it writable.
int AskReadOnlySheet(const CString& fileName) {
  CString text;
  CReadOnlyDlg dialog(kReadOnlyOneFileTemplate, FormatNumberedString(text, kReadOnlySheetText, fileName), false,
                      nullptr, true);
  return static_cast<int>(dialog.DoModal());
}

// Any way out but OK gives -1, which tells the engine no choice was made.
int PromptForSpacerImage(bool inLayoutTable) {
  SpacerImagePromptDialog dialog(nullptr, inLayoutTable);
  return dialog.DoModal() == IDOK ? dialog.choice : -1;
}

}  // namespace

void WirePrompts() {
  // The hooks are copied, changed in one field and set again, so other hooks in the same structure
  // survive.
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.askReadOnly = AskReadOnlySheet;
  SetStyleOperationHooks(hooks);
  GetSpacerImageServices().promptForSpacerImage = PromptForSpacerImage;
}

void UnwirePrompts() {
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.askReadOnly = nullptr;
  SetStyleOperationHooks(hooks);
  GetSpacerImageServices().promptForSpacerImage = nullptr;
}
