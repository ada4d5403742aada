/*
 * Screens one argument text; the emptiness test must precede text[0].
 */
#include "foundation/desktop/mail_arguments.h"

bool IsPlainMailArgument(const CString& text) {
  return !text.IsEmpty() && text[0] != u'-' && text.Find(u'\r') < 0 && text.Find(u'\n') < 0;
}
