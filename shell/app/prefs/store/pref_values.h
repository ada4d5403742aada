// The storage forms of the editor's preferences and the one walk over a
// group's values that loading, saving and assigning share: a group lists
// its values once (Visit), in the order they are written, and a visitor
// reads them from the profile with the current value as the default, or
// writes them.
#pragma once

#include <cstdint>

#include "foundation/desktop/html_color.h"
#include "platform/base/strings/cstring.h"

// A colour kept as its "#RRGGBB" text and the colour parsed from it; two
// colours are the same when their texts are.
struct PrefColor {
  PrefColor() = default;
  explicit PrefColor(const char16_t* text) { Set(text); }
  void Set(const CString& value);
  bool operator==(const PrefColor& other) const { return text == other.text; }

  CString text;
  HTMLColor color;
};

class PrefVisitor {
 public:
  virtual ~PrefVisitor() = default;
  // "TRUE" or "FALSE".
  virtual void Bool(const char16_t* group, const char16_t* name, bool& value) = 0;
  // A registry integer.
  virtual void Int(const char16_t* group, const char16_t* name, int& value) = 0;
  // Decimal text, "_DEFAULT_" for a missing value.
  virtual void Long(const char16_t* group, const char16_t* name, int& value) = 0;
  virtual void Double(const char16_t* group, const char16_t* name, double& value) = 0;
  virtual void String(const char16_t* group, const char16_t* name, CString& value) = 0;
  virtual void Color(const char16_t* group, const char16_t* name, PrefColor& value) = 0;
  // A boolean that is written from the model but never read: each start
  // begins with it false.
  virtual void BoolFalseAtStart(const char16_t* group, const char16_t* name, bool& value) = 0;
};

// Reads every value, the current one as the default.
class PrefLoader : public PrefVisitor {
 public:
  void Bool(const char16_t* group, const char16_t* name, bool& value) override;
  void Int(const char16_t* group, const char16_t* name, int& value) override;
  void Long(const char16_t* group, const char16_t* name, int& value) override;
  void Double(const char16_t* group, const char16_t* name, double& value) override;
  void String(const char16_t* group, const char16_t* name, CString& value) override;
  void Color(const char16_t* group, const char16_t* name, PrefColor& value) override;
  void BoolFalseAtStart(const char16_t* group, const char16_t* name, bool& value) override;
};

// Writes every value; ok turns false when a write fails.
class PrefSaver : public PrefVisitor {
 public:
  void Bool(const char16_t* group, const char16_t* name, bool& value) override;
  void Int(const char16_t* group, const char16_t* name, int& value) override;
  void Long(const char16_t* group, const char16_t* name, int& value) override;
  void Double(const char16_t* group, const char16_t* name, double& value) override;
  void String(const char16_t* group, const char16_t* name, CString& value) override;
  void Color(const char16_t* group, const char16_t* name, PrefColor& value) override;
  void BoolFalseAtStart(const char16_t* group, const char16_t* name, bool& value) override;

  bool ok = true;
};

// A group record: its values (a struct with Visit and ==) and the flag that
// says whether they differ from what is stored.
template <class Values>
struct PrefRecord : Values {
  const Values& values() const { return *this; }
  Values& values() { return *this; }

  // Reads every value and marks the record unchanged.
  void Load() {
    PrefLoader loader;
    this->Visit(loader);
    changed = 0;
  }
  // Writes every value when forced or changed; false when a write failed.
  bool Save(bool force) {
    if (!force && !changed) return true;
    PrefSaver saver;
    this->Visit(saver);
    changed = 0;
    return saver.ok;
  }
  // Takes the source's values; a value that differs marks the record changed.
  // True when one did.
  bool AssignFrom(const Values& source) {
    const bool differs = !(values() == source);
    values() = source;
    if (differs) changed = 1;
    return differs;
  }

  uint32_t changed = 1;
};
