/*
 * Moves single preference values between the model and the application's profile. The loader
 * passes the current value as the fallback, so a missing entry leaves the member's initial value
 * as the default. The saver writes each value and gathers failures in ok.
 */
#include "shell/app/prefs/store/pref_values.h"

#include "platform/reg/profile.h"

void PrefColor::Set(const CString& value) {
  text = value;
  // Reset first, so the previous colour can't outlast a text that doesn't parse.
  color = HTMLColor{};
  ParseHTMLColor(text, color);
}

void PrefLoader::Bool(const char16_t* group, const char16_t* name, bool& value) {
  value = pl::AppProfile().GetProfileBool(group, name, value);
}

void PrefLoader::Int(const char16_t* group, const char16_t* name, int& value) {
  // The profile returns an unsigned number; the cast restores negative values such as -1.
  value = static_cast<int>(pl::AppProfile().GetProfileInt(group, name, value));
}

void PrefLoader::Long(const char16_t* group, const char16_t* name, int& value) {
  value = pl::AppProfile().GetProfileLong(group, name, value);
}

void PrefLoader::Double(const char16_t* group, const char16_t* name, double& value) {
  value = pl::AppProfile().GetProfileDouble(group, name, value);
}

void PrefLoader::String(const char16_t* group, const char16_t* name, CString& value) {
  value = pl::AppProfile().GetProfileString(group, name, value);
}

void PrefLoader::Color(const char16_t* group, const char16_t* name, PrefColor& value) {
  value.Set(pl::AppProfile().GetProfileString(group, name, value.text));
}

void PrefLoader::BoolFalseAtStart(const char16_t*, const char16_t*, bool& value) { value = false; }

void PrefSaver::Bool(const char16_t* group, const char16_t* name, bool& value) {
  // The write stands before ok, so it runs even after an earlier failure; the other way round, one
  // failure would skip all later values.
  ok = pl::AppProfile().WriteProfileBool(group, name, value) && ok;
}

void PrefSaver::Int(const char16_t* group, const char16_t* name, int& value) {
  ok = pl::AppProfile().WriteProfileInt(group, name, value) && ok;
}

void PrefSaver::Long(const char16_t* group, const char16_t* name, int& value) {
  ok = pl::AppProfile().WriteProfileLongText(group, name, value) && ok;
}

void PrefSaver::Double(const char16_t* group, const char16_t* name, double& value) {
  ok = pl::AppProfile().WriteProfileDouble(group, name, value) && ok;
}

void PrefSaver::String(const char16_t* group, const char16_t* name, CString& value) {
  ok = pl::AppProfile().WriteProfileString(group, name, value) && ok;
}

// Written in the one form, whatever form the text was read in.
void PrefSaver::Color(const char16_t* group, const char16_t* name, PrefColor& value) {
  // The text is made from the parsed colour, and value.text itself stays as it was read.
  CString text;
  FormatHTMLColor(value.color, text);
  ok = pl::AppProfile().WriteProfileString(group, name, text) && ok;
}

void PrefSaver::BoolFalseAtStart(const char16_t* group, const char16_t* name, bool& value) { Bool(group, name, value); }
