/*
 * Finds a paper's row by its id and loads the name from the string resources when it is first
 * asked for.
 */
#include "printer/support/ui/paper_names.h"

#include "printer/support/ui/ui_resources.h"

namespace {

constexpr int kPaperNameLimit = 64;

struct PaperNameRow {
  unsigned stringId;
  std::int32_t paperId;
  // An empty first character means not loaded yet, so a load that failed is tried again at the
  // next call.
  char16_t name[kPaperNameLimit];
};

// In the order of the standard papers.
PaperNameRow g_paperNameTable[] = {
    {153, 8, {}}, {154, 9, {}}, {155, 11, {}}, {156, 12, {}}, {157, 13, {}},
    {158, 4, {}}, {159, 1, {}}, {161, 5, {}},  {160, 7, {}},  {162, 3, {}},
};

}  // namespace

const char16_t* GetPaperName(std::int32_t paperId) {
  for (PaperNameRow& row : g_paperNameTable) {
    if (row.paperId != paperId) continue;
    if (!row.name[0]) {
      const std::u16string text = LoadUiString(row.stringId, kPaperNameLimit);
      if (text.empty()) return nullptr;
      // The copy adds no end mark; the last place is never written and keeps its zero.
      text.copy(row.name, kPaperNameLimit - 1);
    }
    return row.name;
  }
  return nullptr;
}
