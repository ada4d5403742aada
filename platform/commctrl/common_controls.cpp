/*
 * Registers the control classes once per process, even when threads call together; a wrong dwSize
 * is refused first, while a null pointer still registers.
 */
#include "platform/commctrl/common_controls.h"

#include <mutex>

#include "platform/commctrl/control_classes.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (picce && picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  static std::once_flag once;
  std::call_once(once, [] { pl::RegisterCommonControlClasses(); });
  return TRUE;
}

void InitCommonControls() {
  const INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&all);
}
