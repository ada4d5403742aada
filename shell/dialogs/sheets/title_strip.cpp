/*
 * Hands a page's control to the installed hook, or does nothing when none is set.
 */
#include "shell/dialogs/sheets/title_strip.h"

TitleStripServices& GetTitleStripServices() {
  static TitleStripServices services;
  return services;
}

void ReplaceWithTitleStrip(CWnd* page, int controlId) {
  if (auto* replace = GetTitleStripServices().replaceControl) replace(page, controlId);
}
