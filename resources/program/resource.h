// Identifiers of the program's own resources (those of the executable,
// as opposed to the resource library).
#pragma once

#define IDS_RESOURCE_LIBRARY_FAILED 1
#define IDS_RESOURCE_LIBRARY 10
