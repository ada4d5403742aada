/*
 * Holds one process-wide asker in an atomic and loads it once per question, so the null test and
 * the call use the same pointer.
 */
#include "engine/document/files/save_as_prompt.h"

#include <atomic>

namespace {

// Function-local, so it is ready for callers during static initialisation too.
std::atomic<SaveAsNameAsker>& InstalledSaveAsNameAsker() {
  static std::atomic<SaveAsNameAsker> asker = nullptr;
  return asker;
}

}  // namespace

void SetSaveAsNameAsker(SaveAsNameAsker asker) { InstalledSaveAsNameAsker().store(asker); }

BOOL PromptForSaveAsName(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                         CString& chosen) {
  const SaveAsNameAsker asker = InstalledSaveAsNameAsker().load();
  return asker != nullptr && asker(currentPath, title, type, chosen);
}
