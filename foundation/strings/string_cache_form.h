// The cached form of a string file: one record per stored text in a string
// of 16-bit units. A 32-bit number is four units, most significant byte
// first, one byte in the low 8 bits of each; a text is its length (a
// number) and its units. Record 1: id, text. Record 2: key, text.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/system/windef.h"

class StringTable;

constexpr char16_t kNumberedStringRecord = 1;
constexpr char16_t kKeyedStringRecord = 2;

void AppendNumberedStringRecord(std::u16string& form, DWORD id, std::u16string_view text);
void AppendKeyedStringRecord(std::u16string& form, std::u16string_view key, std::u16string_view text);
// Stores the records in order until the form ends or holds a unit that
// starts no record; a number cut short keeps the bytes read, a text that
// runs past the end is taken as empty and ends the reading.
void ReadStringCacheForm(std::u16string_view form, StringTable& table);
