/*
 * Maps a verbatim error code to a numbered message and loads its text from the string resources.
 * Codes outside the table share one general message.
 */
#include "engine/model/names/pair_table.h"
#include "engine/model/runs/run_queries.h"

namespace {

constexpr int kUnknownCodeMessage = 8612;

// {verbatim error code, numbered text}, sorted by code.
PairEntry kMessages[] = {{0, 8604}, {1, 8610}, {2, 8610}, {3, 8609}, {4, 8608},  {5, 8611},
                         {6, 8603}, {7, 8605}, {8, 8607}, {9, 8606}, {10, 8602}, {kPairEnd, 0}};

}  // namespace

int InvalidMarkupMessageId(int errorCode) {
  // Negative codes skip the lookup. Code 3 gives 8609, while 11 and -1 both give 8612.
  const PairEntry* entry = errorCode >= 0 ? PairTableFind(errorCode, kMessages) : nullptr;
  return entry ? static_cast<int>(entry->value) : kUnknownCodeMessage;
}

bool GetInvalidMarkupMessage(int errorCode, CString& out) {
  out.Empty();
  // False means the text could not be loaded.
  return out.LoadString(static_cast<UINT>(InvalidMarkupMessageId(errorCode))) != 0;
}
