/*
 * Keeps a class's function rows in one array that always ends with the null row between calls.
 * Construction and Reset copy the own rows, which must outlive the table, and Add merges further
 * ones.
 */
#include "script/api/frame/function_table.h"

#include <cstring>

namespace {

const char* NameOf(const JSFunctionSpec& row) { return row.name.string(); }

}  // namespace

JSFunctionTable::JSFunctionTable(std::span<const JSFunctionSpec> ownRows) : own_(ownRows) { Reset(); }

void JSFunctionTable::Add(std::span<const JSFunctionSpec> rows) {
  // The end row comes off first, because its null name must not reach strcmp.
  rows_.pop_back();
  for (const JSFunctionSpec& row : rows) {
    if (!NameOf(row)) continue;
    bool replaced = false;
    for (JSFunctionSpec& existing : rows_) {
      if (std::strcmp(NameOf(existing), NameOf(row)) == 0) {
        existing = row;
        replaced = true;
      }
    }
    if (!replaced) rows_.push_back(row);
  }
  rows_.push_back(JS_FS_END);
}

void JSFunctionTable::Reset() {
  rows_.assign(own_.begin(), own_.end());
  rows_.push_back(JS_FS_END);
}
