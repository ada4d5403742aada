// Resource libraries: folders of resource scripts parsed at run time.
//
// Opening "Configuration\CZResources.dll" (the program's configuration
// folder) opens the program's resource folder (see program_folder.h); any
// other folder, or a single ".rc" file, opens as it is. Every "*.rc" file of
// the folder is read, in name order, into one bundle that lives until the
// end of the run; diagnostics go to stderr once, when the library loads.
// The program's own resources (the module of a null handle) are the scripts
// of the "program" folder inside the resource folder.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/res/resource_bundle.h"

namespace pl {

// A resource number passed where a name is expected.
inline LPCWSTR MakeIntResource(UINT id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id & 0xFFFF)); }
inline bool IsIntResource(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }
// The resource id a name or a number (MakeIntResource) stands for.
ResourceId ResourceIdOf(LPCWSTR name);

// Null, with the last error set, when the path names no scripts.
HINSTANCE LoadResourceLibrary(LPCWSTR path);
// The bundle of a library handle; null for a handle that is none.
const ResourceBundle* GetResourceBundle(HINSTANCE module);
// The handle of the program's own resources.
HINSTANCE ProgramResourceHandle();
// Lets CString::LoadString find texts: in the resource handle's library
// first, then in the program's own resources. Done when the program starts.
void InstallStringResourceLoader();

}  // namespace pl

// The library that numbered texts and other resources come from first;
// until one is set, the program's own resources.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// Copies the text (cut to cchBufferMax - 1 units) and answers its length;
// with cchBufferMax 0 stores a pointer to the read-only text in *lpBuffer.
// 0 when the id has no text. A null module is the program's own.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE h, UINT id, LPTSTR buffer, int count) { return LoadStringW(h, id, buffer, count); }

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCEW(id) (::pl::MakeIntResource(static_cast<UINT>(id)))
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEW(id)
#define IS_INTRESOURCE(name) (::pl::IsIntResource(name))
#endif
