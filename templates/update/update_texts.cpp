/*
 * Turns an update result code into its text, by string number for the lower codes and by string
 * key for the rest.
 */
#include "templates/update/update_texts.h"

#include "foundation/strings/string_tables.h"

CString UpdateResultText(int code) {
  // Codes 1 to 8 have numbered texts; 9 to 11 keyed ones.
  static constexpr int kNumberedResultTexts[] = {0, 10497, 10496, 10501, 10499, 10494, 10495, 10498, 10500};
  static constexpr const char16_t* kKeyedResultTexts[] = {u"templates/error/data error", u"templates/error/canceled",
                                                          u"templates/error/miscellaneous"};
  // The unused entry 0 lets the code index the table directly: code 1 gives 10497.
  if (code >= 1 && code <= 8) return CString(LookupNumberedString(kNumberedResultTexts[code]));
  if (code >= 9 && code <= 11) return CString(LookupLocalizedString(kKeyedResultTexts[code - 9]));
  return CString();
}
