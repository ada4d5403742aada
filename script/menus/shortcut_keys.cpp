/*
 * Turns a shortcut written as text into an accelerator's flags and key code, and into the text a
 * menu shows. The text is upper-cased once and then searched by substring, so case and surrounding
 * words don't matter. Modifiers are read first and the key second, because a punctuation character
 * can still add Shift; only then is the display put together from the final flags. List entries
 * are made from the same result.
 */
#include "script/menus/shortcut_keys.h"

#include <algorithm>
#include <iterator>

#include "platform/base/strings/numbered_text.h"

namespace {

struct NamedKey {
  const char16_t* name;
  WORD key;
  UINT displayText;
};

// Tested in this order: the first name found in the text is the key, so
// "PGUP" is read before "UP".
constexpr NamedKey kNamedKeys[] = {
    {u"BKSP", 8, 3073},   {u"PGUP", 33, 3090}, {u"PGDN", 34, 3089},  {u"INS", 45, 3085},  {u"DEL", 46, 3076},
    {u"HOME", 36, 3084},  {u"END", 35, 3079},  {u"TAB", 9, 3098},    {u"ESC", 27, 3080},  {u"RETURN", 13, 3092},
    {u"DIV", 111, 3077},  {u"MUL", 106, 3087}, {u"SUB", 109, 3097},  {u"ADD", 107, 3071}, {u"HELP", 47, 3083},
    {u"SPACE", 32, 3096}, {u"LEFT", 37, 3086}, {u"RIGHT", 39, 3093}, {u"UP", 38, 3099},   {u"DOWN", 40, 3078},
};

// Characters on one physical key share its code and differ in shifted: '?' and '/' both give 0xBF,
// and '?' adds Shift. A character missing from the table is used as its own code.
struct CharacterKey {
  char16_t character;
  WORD key;
  bool shifted;
};

constexpr CharacterKey kCharacterKeys[] = {
    {u'~', 0xC0, true},  {u'_', 0xBD, true},   {u'+', 0xBB, true},  {u'{', 0xDB, true},   {u'}', 0xDD, true},
    {u'|', 0xDC, true},  {u':', 0xBA, true},   {u'"', 0xDE, true},  {u'<', 0xBC, true},   {u'>', 0xBE, true},
    {u'?', 0xBF, true},  {u'!', 0x31, true},   {u'@', 0x32, true},  {u'#', 0x33, true},   {u'$', 0x34, true},
    {u'%', 0x35, true},  {u'^', 0x36, true},   {u'&', 0x37, true},  {u'*', 0x38, true},   {u'(', 0x39, true},
    {u')', 0x30, true},  {u'`', 0xC0, false},  {u'-', 0xBD, false}, {u'=', 0xBB, false},  {u'[', 0xDB, false},
    {u']', 0xDD, false}, {u'\\', 0xDC, false}, {u';', 0xBA, false}, {u'\'', 0xDE, false}, {u',', 0xBC, false},
    {u'.', 0xBE, false}, {u'/', 0xBF, false},
};

constexpr UINT kControlText = 3075;
constexpr UINT kAltText = 3072;
constexpr UINT kShiftText = 3095;

bool Contains(const CString& text, const char16_t* part) { return text.Find(part) >= 0; }

// The key and its display part; false when the text names none.
bool ReadKey(const CString& upper, BYTE& flags, WORD& key, CString& display) {
  // Names match anywhere in the text, so "CTRL+SETUP" finds "UP" and gives 38.
  for (const NamedKey& named : kNamedKeys) {
    if (Contains(upper, named.name)) {
      key = named.key;
      display = LoadNumberedText(named.displayText);
      return true;
    }
  }
  // From F24 down, so that F12 is not read as F1.
  for (int number = 24; number >= 1; --number) {
    CString name;
    name.Format(u"F%d", number);
    if (Contains(upper, name)) {
      // Function key codes run on from 0x70 for F1, so F12 gives 0x70 + 12 - 1 = 0x7B.
      key = static_cast<WORD>(0x70 + number - 1);
      display = name;
      return true;
    }
  }
  // What remains is one character after the last plus. Spaces before it are skipped, so "ALT+ ["
  // reads '['; a lone "B" without a plus names no key.
  const int plus = upper.ReverseFind(u'+');
  if (plus < 0 || plus + 1 >= upper.GetLength()) return false;
  int at = plus + 1;
  while (at < upper.GetLength() && upper[at] == u' ') ++at;
  if (at >= upper.GetLength()) return false;
  const char16_t character = upper[at];
  const auto mapped = std::find_if(std::begin(kCharacterKeys), std::end(kCharacterKeys),
                                   [character](const CharacterKey& k) { return k.character == character; });
  if (mapped != std::end(kCharacterKeys)) {
    key = mapped->key;
    if (mapped->shifted) flags |= FSHIFT;
  } else {
    // Upper-case letters and digits are their own virtual key codes: "Ctrl+a" arrives here as 'A',
    // 0x41.
    key = character;
  }
  display = CString(character);
  return true;
}

}  // namespace

CString ParseShortcutKey(const CString& keyText, BYTE& flags, WORD& key) {
  CString upper = keyText;
  upper.MakeUpper();
  flags = FVIRTKEY | FNOINVERT;
  key = 0;
  if (Contains(upper, u"CTRL") || Contains(upper, u"CMD")) flags |= FCONTROL;
  if (Contains(upper, u"ALT") || Contains(upper, u"OPT")) flags |= FALT;
  if (Contains(upper, u"SHIFT")) flags |= FSHIFT;
  CString keyDisplay;
  if (!ReadKey(upper, flags, key, keyDisplay)) key = 0;

  // A shifted punctuation character adds Shift to the display as well.
  CString display;
  if (flags & FCONTROL) display += LoadNumberedText(kControlText) + u"+";
  if (flags & FALT) display += LoadNumberedText(kAltText) + u"+";
  if (flags & FSHIFT) display += LoadNumberedText(kShiftText) + u"+";
  return display + keyDisplay;
}

bool AddShortcut(ShortcutList* list, CString& keyText, WORD command) {
  BYTE flags = 0;
  WORD key = 0;
  keyText = ParseShortcutKey(keyText, flags, key);
  if (key == 0 || !list) return false;
  // Compared by the final flags, not by the text: "Ctrl+?" and "Ctrl+Shift+/" both give 0x0F and
  // 0xBF, so the second of them is refused.
  const bool taken =
      std::any_of(list->begin(), list->end(), [&](const ACCEL& a) { return a.fVirt == flags && a.key == key; });
  if (taken) return false;
  list->push_back(ACCEL{flags, key, command});
  return true;
}
