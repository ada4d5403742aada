// A print job in the spool folder: the job folder chosen or made at the
// first page, the converter started for a folder the driver made, and the
// end of the document.
#pragma once

#include <string>
#include <vector>

#include "printer/driver/base/shared_string.h"

class DeviceClass;

inline constexpr char kJobFolderMutex[] = "skp_specificlink_checker";
inline constexpr char16_t kInstallationKey[] = u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Installation";

// True when a job folder is open afterwards.
bool EnsureJobStarted(DeviceClass& device);
// A prepared folder ("s..." without a page description) when allowed, else
// the first free numbered one; created tells which. False when none could be
// had or the job folder lock could not be taken.
bool OpenJobFolder(const GrendakBase::SharedString& spoolFolder, DeviceClass& device, bool reusePrepared,
                   bool& created);
bool CreateNumberedJobFolder(GrendakBase::SharedString& jobFolder, const GrendakBase::SharedString& spoolFolder);
// "AppPath" split into arguments, then "/attachedto" and the job folder
// (or "/attached" alone without one); empty when no converter is installed.
std::vector<std::string> ConverterArguments(const GrendakBase::SharedString& jobFolder);
// Starts the converter in a session of its own and does not wait for it.
bool LaunchConverterApp(const GrendakBase::SharedString& jobFolder);
// The end of the document: aborted (status 4) or ended (3 with the pages).
void EndJob(DeviceClass& device, bool aborted);
