// What the put operations share: the failed-put message, the clean-up of
// an upload's partly written twin, the warning about names beyond ASCII,
// and small local-file facts.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CTransferAgent;

// "%s could not put %s." with the agent's name, the item and why.
constexpr int kPutFailedText = 7026;
// Within an upload loop: the item was skipped without being written.
constexpr int kPutEndedUnwritten = -10;

// An upload writes the server file's twin and renames it over the file
// once whole; after a lost connection, a skip or a failure only the twin is
// removed, so the old server file stays.
void DeletePartialUpload(CTransferAgent& agent, const CString& serverPath, CSiteInfo* site);
// Once per name and command, unless the user switched the warning off.
void WarnOfNameBeyondAscii(const CString& name);
bool HasCharacterBeyondAscii(const CString& name);
// False when the file cannot be asked.
bool LocalFileSize(const CString& path, int64_t& size);
