/*
 * Holds the process's one set of slots, created empty on first use.
 */
#include "shell/dialogs/editors/editor_dialog_services.h"

EditorDialogServices& GetEditorDialogServices() {
  static EditorDialogServices services;
  return services;
}
