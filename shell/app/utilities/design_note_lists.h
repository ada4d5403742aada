// Lists of strings in a file's design notes: a count under one key and the
// items under numbered keys made from a format ("%d" the item's number).
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// Item keys beyond the new count that a longer earlier list left stay.
void WriteDesignNoteStringList(const CStringArray& list, const CString& itemKeyFormat, const CString& file,
                               const CString& countKey);
// Replaces the list's contents; without a count note the list is empty. An
// item note the count names but that is missing reads as an empty string.
void ReadDesignNoteStringList(const CString& file, CStringArray& list, const CString& countKey,
                              const CString& itemKeyFormat);
