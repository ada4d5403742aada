// The command table's services: menus, shortcuts and scripts reach the
// insert bar's buttons through the command ids and object names it keeps.
#include <vector>

#include "platform/menu/accelerators.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"

bool CPodDoc::RunCommandId(UINT commandId) {
  CPod* button = nullptr;
  for (const InsertBarCommand& entry : commands_) {
    if (entry.commandId != commandId) continue;
    // An entry may have no button yet; it is then made on demand. If that gives null too, the
    // command counts as not run.
    button = entry.button ? entry.button : CreateButtonByFileName(entry.fileName);
    break;
  }
  if (!button) return false;
  ActivateButton(button, nullptr);
  return true;
}

bool CPodDoc::InsertObjectByName(const CString& objectName) {
  for (const InsertBarCommand& entry : commands_) {
    if (WithoutExtension(entry.fileName).CompareNoCase(objectName) != 0) continue;
    CPod* button = entry.button ? entry.button : CreateButtonByFileName(entry.fileName);
    // The first entry with the name decides: when its button cannot be made, no later entry is
    // tried.
    if (!button) return false;
    ActivateButton(button, nullptr);
    return true;
  }
  return false;
}

bool CPodDoc::HasObjectNamed(const CString& fileName) {
  for (const InsertBarCommand& entry : commands_) {
    // The whole file name is compared, extension included. The question can have an effect, as a
    // missing button is made to answer it.
    if (entry.fileName.CompareNoCase(fileName) == 0) return entry.button || CreateButtonByFileName(fileName);
  }
  return false;
}

// Takes over the table passed in: the caller must go on with the returned handle only, since the
// old one is destroyed when a merged table replaces it. Without keys to add, the same handle comes
// back, null included.
HACCEL CPodDoc::MergeInsertBarAccelerators(HACCEL table) const {
  std::vector<ACCEL> added;
  for (const InsertBarCommand& entry : commands_) {
    if (!entry.button || entry.keyText.IsEmpty()) continue;
    // Only the first character counts. Virtual key codes of letters are the capitals, so "r" (114)
    // becomes 114 - 97 + 65 = 82, "R".
    const char16_t key = entry.keyText[0];
    added.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FCONTROL | FALT),
                          static_cast<WORD>(key >= u'a' && key <= u'z' ? key - u'a' + u'A' : key),
                          static_cast<WORD>(entry.commandId)});
  }
  if (added.empty()) return table;
  // With no buffer the call just returns the number of entries.
  const int count = table ? CopyAcceleratorTableW(table, nullptr, 0) : 0;
  std::vector<ACCEL> all(static_cast<size_t>(count));
  if (count > 0) CopyAcceleratorTableW(table, all.data(), count);
  all.insert(all.end(), added.begin(), added.end());
  HACCEL merged = CreateAcceleratorTableW(all.data(), static_cast<int>(all.size()));
  // The old table is destroyed only after this check, so a failed creation leaves the caller's
  // shortcuts working.
  if (!merged) return table;
  if (table) DestroyAcceleratorTable(table);
  return merged;
}

// Changes the entry alone; the key reaches a shortcut table at the next merge. An unknown id
// changes nothing.
void CPodDoc::SetCommandKeyText(UINT commandId, const CString& keyText) {
  for (InsertBarCommand& entry : commands_) {
    if (entry.commandId == commandId) entry.keyText = keyText;
  }
}
