/*
 * Passes each question a drop asks to the function installed in one shared table, and gives a
 * fixed neutral answer while the slot is empty. The table is read at each call, so a function
 * installed or removed takes effect from the next one. The calls that place carets, find items or
 * end tracking fall back on the view's own gestures instead of a fixed value.
 */
#include "engine/view/drop/drop_services.h"

#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"

DropServices& GetDropServices() {
  // Built at the first call, so installers need no order among themselves. Callers get the table
  // itself and can save and restore it whole, as the test double does.
  static DropServices services;
  return services;
}

bool DropRunCommand(const char16_t* name, std::vector<DropCommandArgument>& args) {
  auto fn = GetDropServices().runDropCommand;
  return fn ? fn(name, args) : false;
}

bool DropIsTranslatableMarkup(const CString& markup) {
  auto fn = GetDropServices().isTranslatableMarkup;
  return fn ? fn(markup) : false;
}

bool DropWorkspaceBrowsing(CorvelView* view) {
  auto fn = GetDropServices().workspaceBrowsing;
  return fn ? fn(view) : false;
}

CString DropPageFolder(CorvelView* view) {
  auto fn = GetDropServices().pageFolder;
  return fn ? fn(view) : CString();
}

int DropSiteKindOfPage(const CString& pageAddress) {
  auto fn = GetDropServices().siteKindOfPage;
  return fn ? fn(pageAddress) : 0;
}

bool DropValidateNewFileName(const CString& path) {
  auto fn = GetDropServices().validateNewFileName;
  // InsertDroppedFiles ends the whole drop on false, so without rules the name has to pass.
  return fn ? fn(path) : true;
}

bool DropLinkOutsideFile(const CString& localFile, const CString& pageAddress, const CString& siteRootURL,
                         CString& link) {
  auto fn = GetDropServices().linkOutsideFile;
  // True with the link untouched: MediaAddressForPage then uses the file's own address, whereas
  // false would refuse the file.
  return fn ? fn(localFile, pageAddress, siteRootURL, link) : true;
}

bool DropRoleRestrictsInsertion() {
  auto fn = GetDropServices().roleRestrictsInsertion;
  return fn ? fn() : false;
}

int DropPromptAltTextForRole(CString& alt) {
  auto fn = GetDropServices().promptAltTextForRole;
  // Zero would mean that required text was not given, and BuildImageAttributes would refuse the
  // image.
  return fn ? fn(alt) : -1;
}

int DropAskImageAccessibility(CString& alt, CString& longDescription) {
  auto fn = GetDropServices().askImageAccessibility;
  return fn ? fn(alt, longDescription) : -1;
}

bool DropVyrelMovieSize(const CString& localPath, int& width, int& height) {
  auto fn = GetDropServices().vyrelMovieSize;
  return fn ? fn(localPath, width, height) : false;
}

bool DropWordAvailable() {
  auto fn = GetDropServices().wordAvailable;
  return fn ? fn() : false;
}

bool DropExcelAvailable() {
  auto fn = GetDropServices().excelAvailable;
  return fn ? fn() : false;
}

bool DropIsEditableExtension(const CString& extension) {
  auto fn = GetDropServices().isEditableExtension;
  return fn ? fn(extension) : false;
}

bool DropCurrentDragSource(DropDragSourceFacts& facts) {
  auto fn = GetDropServices().currentDragSource;
  return fn ? fn(facts) : false;
}

int DropSetActiveContentMode(int bits) {
  auto fn = GetDropServices().setActiveContentMode;
  return fn ? fn(bits) : 0;
}

int DropPlaceDropCaret(CorvelView* view, POINT point, bool collapse) {
  if (auto fn = GetDropServices().placeDropCaret) return fn(view, point, collapse);
  return PlaceDropCaret(view, point, collapse);
}

void DropPlaceCaretAtPoint(CorvelView* view, POINT point) {
  // Returning here keeps the view's own gesture from running as well.
  if (auto fn = GetDropServices().placeCaretAtPoint) return fn(view, point);
  PlaceCaretAtPoint(view, point);
}

ViewItem* DropItemAtPoint(CorvelView* view, POINT point) {
  if (auto fn = GetDropServices().itemAtPoint) return fn(view, point);
  return ItemUnderPoint(view, point);
}

ViewItem* DropTrackedItem(CorvelView* view) {
  if (auto fn = GetDropServices().trackedItem) return fn(view);
  return view->GetTrackedItem();
}

void DropEndTracking(CorvelView* view) {
  if (auto fn = GetDropServices().endTracking) return fn(view);
  view->ForgetTrackedItem();
}
