#include "script/menus/insert_bar/insert_bar_services.h"

InsertBarServices& GetInsertBarServices() {
  static InsertBarServices services;
  return services;
}

CString FocusAreaName() {
  auto name = GetInsertBarServices().focusAreaName;
  return name ? name() : CString(u"document");
}
