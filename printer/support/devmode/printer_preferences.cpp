/*
 * Keeps the document printer's page settings as DWORD values under one key of the current user,
 * and judges from the user's country setting whether A4 is the default paper. Reading and writing
 * all settings both walk the slot table by index, pairing each pointer with a name, so a null
 * pointer leaves its setting alone. A setting that cannot be read gets its slot's fallback. Saving
 * from a device mode block passes its fields through the same writer.
 */
#include "printer/support/devmode/printer_preferences.h"

#include "printer/driver/base/number_text.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

// The fallback sizes are in thousandths of a millimetre: 215900 by 279400 is 215.9 by 279.4 mm, or
// Letter.
struct PreferenceSlot {
  const char16_t* name;
  DWORD fallback;
};

// In the order they are written.
constexpr PreferenceSlot kPreferenceSlots[] = {
    {u"DevDPI", 300},
    {u"DevWidthMM1000", 215900},
    {u"DevHeightMM1000", 279400},
    {u"DevPaperSize", 1},
    {u"DevCustomWidthMM1000", 101600},
    {u"DevCustomHeightMM1000", 152400},
    {u"DevCustomSizeUnit", 0},
    {u"DevOrientation", 0},
};

// Country codes that print on Letter: the North American numbering plan's
// countries, and the Americas' own ranges.
bool CountryUsesLetter(std::int32_t code) {
  // Code 52 falls in the first range and gives Letter, while 49 is outside each range and gives
  // A4.
  return code == 1 || code == 2 || (code >= 50 && code <= 59) || (code >= 500 && code <= 599);
}

}  // namespace

LONG ReadRegistryDword(DWORD& value, HKEY root, const char16_t* keyPath, const char16_t* valueName) {
  value = 0;
  HKEY key = nullptr;
  LONG error = RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key);
  if (error != ERROR_SUCCESS) return error;
  DWORD read = 0, size = sizeof read, type = 0;
  error = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
  RegCloseKey(key);
  // A value of another type or length is refused even though the query succeeded, and value then
  // stays at the zero set on entry.
  if (error == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof read)) error = ERROR_INVALID_DATA;
  if (error == ERROR_SUCCESS) value = read;
  return error;
}

bool ReadPreferenceDword(const char16_t* valueName, DWORD& value) {
  return ReadRegistryDword(value, HKEY_CURRENT_USER, kPreferencesKey, valueName) == ERROR_SUCCESS;
}

bool WritePreferenceDword(DWORD value, const char16_t* valueName) {
  HKEY key = nullptr;
  // Creating rather than opening lets the first write succeed when the key does not exist yet.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG error = RegSetValueExW(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return error == ERROR_SUCCESS;
}

bool ReadPrinterPreferences(DWORD* resolution, DWORD* pageWidth, DWORD* pageHeight, DWORD* paperId, DWORD* customWidth,
                            DWORD* customHeight, DWORD* customUnit, DWORD* orientation) {
  // The order must be that of kPreferenceSlots, since only the index ties a pointer to its name
  // and fallback. The same holds for the inputs when writing.
  DWORD* outputs[] = {resolution, pageWidth, pageHeight, paperId, customWidth, customHeight, customUnit, orientation};
  bool all = true;
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    if (!outputs[i]) continue;
    // A failed read has already put zero in the output, so the fallback is assigned afterwards.
    // One missing setting makes the result false, but the others are still read.
    if (!ReadPreferenceDword(kPreferenceSlots[i].name, *outputs[i])) {
      *outputs[i] = kPreferenceSlots[i].fallback;
      all = false;
    }
  }
  return all;
}

bool WritePrinterPreferences(const DWORD* resolution, const DWORD* pageWidth, const DWORD* pageHeight,
                             const DWORD* paperId, const DWORD* customWidth, const DWORD* customHeight,
                             const DWORD* customUnit, const DWORD* orientation) {
  const DWORD* inputs[] = {resolution,  pageWidth,    pageHeight, paperId,
                           customWidth, customHeight, customUnit, orientation};
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    // The first failure ends the loop; settings written before it stay written.
    if (inputs[i] && !WritePreferenceDword(*inputs[i], kPreferenceSlots[i].name)) return false;
  }
  return true;
}

bool SavePreferencesFromDevMode(const SkellionDevMode& block) {
  const PrivateDevMode& p = block.extra;
  return WritePrinterPreferences(&p.resolution, &p.pageWidth, &p.pageHeight, &p.paperId, &p.customWidth,
                                 &p.customHeight, &p.customUnit, &p.orientation);
}

bool DefaultPaperIsA4() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char16_t buffer[16] = {};
  // The size offered is one unit short of the buffer, 30 of 32 bytes, so the last unit stays zero
  // and ends the text even if the stored string has no terminator.
  DWORD size = sizeof buffer - sizeof buffer[0], type = 0;
  const LONG error = RegQueryValueExW(key, u"iCountry", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  std::int32_t code = 0;
  // A missing, non-string or unparsable country answers false, which means not A4.
  if (error != ERROR_SUCCESS || type != REG_SZ || !GrendakBase::ParseInt(buffer, code)) return false;
  return !CountryUsesLetter(code);
}
