/*
 * Looks up the new-page entries' localized strings and builds the refusal text by joining its
 * explanation and the administrator contact with a space.
 */
#include "dialogs/newpage/new_page_texts.h"

#include "foundation/strings/string_tables.h"
#include "workflow/workspace/workspace_manager.h"

CString NewPageText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString ContactAdministratorText() { return WorkspaceManager::GetAdministratorContactText(true, true); }

CString CannotCreateText() {
  return NewPageText(u"new doc dialog/cannot create doc desc") + u" " + ContactAdministratorText();
}
