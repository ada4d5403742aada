// The registration of each control class. Internal to the controls.
#pragma once

namespace pl {

void RegisterListViewClasses();
void RegisterTreeViewClass();
void RegisterTabControlClass();
void RegisterProgressClass();
void RegisterTooltipClass();
void RegisterToolbarClass();
void RegisterStatusBarClass();
void RegisterTreeKitClass();
void RegisterUpDownClass();

inline void RegisterCommonControlClasses() {
  RegisterListViewClasses();
  RegisterTreeViewClass();
  RegisterTabControlClass();
  RegisterProgressClass();
  RegisterTooltipClass();
  RegisterToolbarClass();
  RegisterStatusBarClass();
  RegisterTreeKitClass();
  RegisterUpDownClass();
}

}  // namespace pl
