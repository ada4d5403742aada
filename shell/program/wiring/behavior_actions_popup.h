// Insert > Behavior: the actions menu the behavior controller builds from
// the actions folder, shown as that pop-up of the shipped menus; a chosen
// action runs the Behavior command with its file.
#pragma once

#include "platform/base/system/windef.h"

// The menu file's pop-up that shows the actions.
inline constexpr char16_t kBehaviorActionsPopupId[] = u"TLMenu_Insert_Behavior";

// The pop-up's items become those of the actions menu, its submenus copied.
void FillBehaviorActionsPopup(HMENU popup);

void WireBehaviorActionsPopup();
void UnwireBehaviorActionsPopup();
