// The per-user spool folder the drivers and the converter meet in
// ($XDG_DATA_HOME, else ~/.local/share, then "Orvanel/Orvanel Skellion/Spool",
// each level private to the user), and the two instruction files the
// converter leaves there for the next job.
#pragma once

#include <cstdint>
#include <string>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

// The native path without a trailing slash, the levels made as needed;
// empty when there is no data folder or a level cannot be made.
std::string NativeSpoolFolder();
// The normalised path (ending in "/"); false with an empty path when it
// cannot be had: a job never falls back to a folder other users share.
bool GetSpoolFolder(SharedString& path);
// Appends the name, normalises, and answers whether the result is a folder
// or could be made (one level).
bool AppendSpoolFolder(SharedString& path, const char16_t* name);

// "_nextlocation": the save-to location and the mail-to address, each
// empty when not given; true when at least one line was read.
bool ReadNextLocationFile(SharedString& location, SharedString& address);
// "_nextpaper": orientation, paper id, width and height (thousandths of a
// millimetre), four lines of digits; true only when all four parse.
bool ReadNextPaperFile(std::uint32_t& orientation, std::uint32_t& paperId, std::uint32_t& width, std::uint32_t& height);
// True when the file is gone afterwards.
bool DeleteNextLocationFile();
bool DeleteNextPaperFile();

}  // namespace GrendakBase
