// CCmdTarget: the base of the framework objects that take commands. Commands
// are routed by the classes that need them; the base only gives the common
// root of documents and views.
#pragma once

#include "platform/base/cobject.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;
};
