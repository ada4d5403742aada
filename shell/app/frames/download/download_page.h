// The running program's answers for the download size: the application's
// active document frame, and the page its document view shows, measured as
// saving would write it, with the files its links embed.
#pragma once

#include "shell/app/frames/download/download_size.h"

class CorvelDoc;

// False when the walk over the page's runs stopped early.
bool CollectDownloadPage(CorvelDoc& document, DownloadPage& page);

void InstallDownloadSizeNeighbours();
