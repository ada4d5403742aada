// Which FTP server program answered, told from the protocol messages of the
// connect: only for the report.
#pragma once

#include "platform/base/strings/cstring.h"

// report += CR LF + the text of the first known mark found (case-sensitive,
// marks in byte order), or of "no known server".
void DetectServerTypeInto(const CString& connectTranscript, CString& report);
