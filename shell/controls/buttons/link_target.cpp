/*
 * Registers the question message on first use and then returns the same number.
 */
#include "shell/controls/buttons/link_target.h"

#include "platform/win/windows/window.h"

UINT LinkButtonGetUrlMessage() {
  static const UINT message = RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point");
  return message;
}
