// C-runtime file descriptors on configuration paths through the per-user
// overlay, for the file cache and for extension libraries.
#pragma once

#include "platform/base/strings/cstring.h"

// The overlay's rules on C-runtime open flags (_O_*): a deleted path gives -1
// unless _O_CREAT brings it back; a write open goes to the user's copy (made
// with its folders), which starts from the copy read until then unless the
// open truncates. Files are made readable and writable by the user only.
// useSystemLibrary asks for a descriptor that libraries built against the
// system's C library can use; every descriptor is one of the process here,
// so it changes nothing. -1 on failure.
int OpenConfigurationDescriptor(const CString& path, int openFlags, bool useSystemLibrary);
