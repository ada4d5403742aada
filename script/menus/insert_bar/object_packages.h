// Object packages (".vyc"): archives that hold an object file with its
// icon and helpers, unpacked into a folder of their own in the user's
// configuration before their button is made.
#pragma once

#include <functional>

#include "foundation/files/zip_archive.h"
#include "platform/base/strings/cstring.h"

struct PodInfo;

using PackageEntry = ZipEntry;

// Reads every entry of an archive in order; false when the archive cannot
// be read. Packages are ZIP archives unless another reader is set; none
// means no package opens.
using PackageReader = bool (*)(const CString& archive, const std::function<void(const PackageEntry&)>& entry);
void SetPackageReader(PackageReader reader);

// The folder a package is unpacked into: its own, beside it, named after
// it.
CString GetPackageExtractFolder(const CString& packagePath);

// Unpacks the package of the description and points its file at the
// unpacked ".htm" (empty when there is none); the object file's path.
CString ExtractObjectPackage(PodInfo& info, const CString& packagePath, const CString& objectsFolder);
// Removes the folder the package was unpacked into, and nothing else.
void RemoveObjectPackageFolder(const CString& packagePath);
