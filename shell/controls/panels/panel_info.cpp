/*
 * Answers title and size questions for a panel id. Ids above 152 go to the installed services, or
 * to the extension panel functions where no service is installed; other ids are searched in a
 * small static table of records. Each lookup has its own fallback, so an id without a record still
 * gets a usable answer.
 */
#include "shell/controls/panels/panel_info.h"

#include "foundation/strings/string_tables.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/panel_services.h"

PanelInfo::PanelInfo(int id, int titleText, int e1, int e2, int dw, int dh, int mw, int mh)
    : panelId(id),
      titleTextId(titleText),
      titleKey(nullptr),
      useKey(false),
      extra1(e1),
      extra2(e2),
      defaultWidth(dw),
      defaultHeight(dh),
      minWidth(mw),
      minHeight(mh) {}

PanelInfo::PanelInfo(int id, const char16_t* key, int e1, int e2, int dw, int dh, int mw, int mh)
    : panelId(id),
      titleTextId(0),
      titleKey(key),
      useKey(true),
      extra1(e1),
      extra2(e2),
      defaultWidth(dw),
      defaultHeight(dh),
      minWidth(mw),
      minHeight(mh) {}

namespace {

// The panels that are looked up by id; the others' frames hold their own.
const PanelInfo* const* PanelInfoTable() {
  // The records are static, so pointers handed out by FindPanelInfo stay valid while the program
  // runs.
  static const PanelInfo sidebar(31, u"sidebar/title", 0, 0, 150, 225, 150, 0);
  static const PanelInfo cssStyles(3, u"cssPanel/title", 0, 0, 208, 300, 150, 0);
  static const PanelInfo htmlStyles(11, u"htmlStylesPanel/title", 0, 0, 208, 300, 150, 0);
  static const PanelInfo tasks(83, u"tasks/title", 0, 0, 208, 375, 208, 0);
  // The search loop has no count and stops at the closing null, which must stay last.
  static const PanelInfo* const table[] = {&sidebar, &cssStyles, &htmlStyles, &tasks, nullptr};
  return table;
}

}  // namespace

const PanelInfo* FindPanelInfo(int panelId) {
  // Id 400 is looked up as 153, for example. The table has no record 153, so extension ids get
  // null here and 40 x 40 as their minimum size.
  if (panelId > kLastBuiltInPanelId) panelId = kExtensionPanelId;
  for (const PanelInfo* const* entry = PanelInfoTable(); *entry; ++entry) {
    if ((*entry)->panelId == panelId) return *entry;
  }
  return nullptr;
}

void LookupPanelTitle(int panelId, CString& title) {
  if (panelId > kLastBuiltInPanelId) {
    title.Empty();
    const PanelServices& services = GetPanelServices();
    if (services.extensionTitle) {
      services.extensionTitle(panelId, title);
    } else {
      GetExtensionPanelTitle(panelId, title);
    }
    return;
  }
  const PanelInfo* info = FindPanelInfo(panelId);
  if (!info) {
    title = u"dummy";
  } else if (info->useKey) {
    GetLocalizedString(title, info->titleKey);
  } else {
    const char16_t* text = LookupNumberedString(info->titleTextId);
    // A missing string gives an empty title, not "dummy".
    title = text ? text : u"";
  }
}

void LookupPanelDefaultSize(SIZE& size, int panelId) {
  const PanelServices& services = GetPanelServices();
  if (panelId > kLastBuiltInPanelId) {
    // Set beforehand, so the size is defined even if the extension's answer leaves it untouched.
    size = SIZE{100, 100};
    if (services.extensionSize) {
      services.extensionSize(panelId, size);
    } else {
      GetExtensionPanelSize(size, panelId);
    }
    return;
  }
  // Without the service, or when it returns false, panel 1 goes on to the table, has no record
  // there and gets 100 x 100.
  if (panelId == 1 && services.insertPanelSize && services.insertPanelSize(size)) return;
  const PanelInfo* info = FindPanelInfo(panelId);
  size = info ? SIZE{info->defaultWidth, info->defaultHeight} : SIZE{100, 100};
}

void LookupPanelMinSize(SIZE& size, int panelId) {
  const PanelInfo* info = FindPanelInfo(panelId);
  size = info ? SIZE{info->minWidth, info->minHeight} : SIZE{40, 40};
}
