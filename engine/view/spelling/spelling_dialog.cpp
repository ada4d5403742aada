/*
 * Holds the one program-wide set of dialog hooks, made at first use.
 */
#include "engine/view/spelling/spelling_dialog.h"

SpellingDialogHooks& GetSpellingDialogHooks() {
  static SpellingDialogHooks hooks;
  return hooks;
}
