// A control that shows one colour the user picked, asked for that colour
// by code that knows the control only as a window.
#pragma once

#include "platform/base/system/windef.h"

class ColorHolder {
 public:
  virtual ~ColorHolder() = default;
  virtual COLORREF HeldColor() const = 0;
};
