/*
 * Finds the character by arithmetic on the digit, letter and keypad runs, then by a table scan for
 * the other keys.
 */
#include "platform/win/input/virtual_key_chars.h"

namespace {

struct KeyChar {
  UINT key;
  char16_t character;
};

// The keys outside the letter and digit runs.
constexpr KeyChar kKeyChars[] = {
    {0x08, u'\b'}, {0x09, u'\t'}, {0x0D, u'\r'}, {0x1B, u'\x1B'}, {0x20, u' '},  {0x6A, u'*'}, {0x6B, u'+'},
    {0x6D, u'-'},  {0x6E, u'.'},  {0x6F, u'/'},  {0xBA, u';'},    {0xBB, u'='},  {0xBC, u','}, {0xBD, u'-'},
    {0xBE, u'.'},  {0xBF, u'/'},  {0xC0, u'`'},  {0xDB, u'['},    {0xDC, u'\\'}, {0xDD, u']'}, {0xDE, u'\''},
};

}  // namespace

UINT MapVirtualKeyW(UINT code, UINT mapType) {
  if (mapType != MAPVK_VK_TO_CHAR) return 0;
  // These codes equal their characters; 0x61 is no lower-case letter here but falls through to the
  // keypad run.
  if ((code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z')) return code;
  // For example, 0x65 gives u'0' + 5, which is u'5'.
  if (code >= 0x60 && code <= 0x69) return u'0' + (code - 0x60);
  for (const KeyChar& entry : kKeyChars) {
    if (entry.key == code) return entry.character;
  }
  return 0;
}
