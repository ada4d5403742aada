// The record of one HTML style of the HTML styles panel: its name, three
// attribute values, the text formats it sets (one bit each) and how it
// applies. The values' meaning and file format belong to that panel.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class HStyleDefinition {
 public:
  HStyleDefinition() = default;

  void CopyFrom(const HStyleDefinition& other);
  // Sets or clears bit (bit modulo 32) of the format flags.
  HStyleDefinition& SetFormatFlag(int bit, bool on);

  CString name;
  CString attributes[3];
  DWORD formatFlags = 0;  // bits 0 to 14 are used
  bool characterStyle = true;
  bool replaces = false;  // false when the style adds to the existing formatting
  int formatIndex = 0;
  int alignmentIndex = 0;
};
