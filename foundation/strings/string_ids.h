// String identifiers: interned wide strings compared by address. Each
// identifier is also a CompactString in static form (the byte before its text
// is 0), and stays valid for the whole process.
#pragma once

#include "foundation/memory/hashed_collection.h"

class CompactString;

class StringIDCollection : public ADTCollection {
 public:
  StringIDCollection() : ADTCollection(kSet) {}
  ~StringIDCollection() override;

  std::uint32_t HashKey(Key key) const override;
  bool KeysEqual(Key stored, Key key) const override;
  Key CopyKey(Key key) override;
  void FreeKey(Key stored) override;
};

// The process-wide collection, made on first call and never destroyed.
StringIDCollection& GetStringIDCollection();

// Null for null text; equal texts give the same pointer.
const char16_t* InternStringID(const char16_t* text);
const char16_t* InternCompactString(const CompactString& text);
