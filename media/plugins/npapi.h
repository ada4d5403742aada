// The Netscape plug-in interface as the host and its plug-in modules share
// it: the records, the plug-in's entry table and the host's, with pointers at
// their native (LP64) width. Plain C types only, so that a plug-in module
// needs no other header of the program.
#pragma once

#include <cstdint>

using NPError = int16_t;
using NPReason = int16_t;
using NPBool = unsigned char;
using NPMIMEType = char*;

inline constexpr NPError NPERR_NO_ERROR = 0;
inline constexpr NPError NPERR_GENERIC_ERROR = 1;
inline constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
inline constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;
inline constexpr NPError NPERR_INVALID_URL = 10;
inline constexpr NPError NPERR_STREAM_NOT_SEEKABLE = 13;

inline constexpr NPReason NPRES_DONE = 0;
inline constexpr NPReason NPRES_NETWORK_ERR = 1;
inline constexpr NPReason NPRES_USER_BREAK = 2;

inline constexpr uint16_t NP_EMBED = 1;
inline constexpr uint16_t NP_NORMAL = 1;
inline constexpr uint16_t NP_SEEK = 2;
inline constexpr uint16_t NP_ASFILE = 3;
inline constexpr uint16_t NP_ASFILEONLY = 4;

inline constexpr uint16_t NP_VERSION_MINOR = 11;

struct NPP_t {
  void* pdata;  // the plug-in's
  void* ndata;  // the host's
};
using NPP = NPP_t*;

struct NPStream {
  void* pdata;
  void* ndata;
  const char* url;
  uint32_t end;
  uint32_t lastmodified;
  void* notifyData;
};

struct NPSavedData {
  int32_t len;
  void* buf;
};

struct NPRect {
  uint16_t top;
  uint16_t left;
  uint16_t bottom;
  uint16_t right;
};

inline constexpr int32_t NPWindowTypeWindow = 1;

struct NPWindow {
  void* window;
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  NPRect clipRect;
  int32_t type;
};

using NPP_NewProcPtr = NPError (*)(NPMIMEType, NPP, uint16_t, int16_t, char**, char**, NPSavedData*);
using NPP_DestroyProcPtr = NPError (*)(NPP, NPSavedData**);
using NPP_SetWindowProcPtr = NPError (*)(NPP, NPWindow*);
using NPP_NewStreamProcPtr = NPError (*)(NPP, NPMIMEType, NPStream*, NPBool, uint16_t*);
using NPP_DestroyStreamProcPtr = NPError (*)(NPP, NPStream*, NPReason);
using NPP_StreamAsFileProcPtr = void (*)(NPP, NPStream*, const char*);
using NPP_WriteReadyProcPtr = int32_t (*)(NPP, NPStream*);
using NPP_WriteProcPtr = int32_t (*)(NPP, NPStream*, int32_t, int32_t, void*);
using NPP_PrintProcPtr = void (*)(NPP, void*);
using NPP_HandleEventProcPtr = int16_t (*)(NPP, void*);
using NPP_URLNotifyProcPtr = void (*)(NPP, const char*, NPReason, void*);
using NPP_GetValueProcPtr = NPError (*)(NPP, int, void*);
using NPP_SetValueProcPtr = NPError (*)(NPP, int, void*);

// The plug-in's entry points as NP_GetEntryPoints fills them.
struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPP_NewProcPtr newp;
  NPP_DestroyProcPtr destroy;
  NPP_SetWindowProcPtr setwindow;
  NPP_NewStreamProcPtr newstream;
  NPP_DestroyStreamProcPtr destroystream;
  NPP_StreamAsFileProcPtr asfile;
  NPP_WriteReadyProcPtr writeready;
  NPP_WriteProcPtr write;
  NPP_PrintProcPtr print;
  NPP_HandleEventProcPtr event;
  NPP_URLNotifyProcPtr urlnotify;
  void* javaClass;
  NPP_GetValueProcPtr getvalue;
  NPP_SetValueProcPtr setvalue;
};

// The host's services, offered to NP_Initialize.
struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*geturl)(NPP, const char* url, const char* target);
  NPError (*posturl)(NPP, const char* url, const char* target, uint32_t len, const char* buf, NPBool file);
  NPError (*requestread)(NPStream*, void* rangeList);
  NPError (*newstream)(NPP, NPMIMEType, const char* target, NPStream** stream);
  int32_t (*write)(NPP, NPStream*, int32_t len, void* buffer);
  NPError (*destroystream)(NPP, NPStream*, NPReason);
  void (*status)(NPP, const char* message);
  const char* (*uagent)(NPP);
  void* (*memalloc)(uint32_t size);
  void (*memfree)(void* ptr);
  uint32_t (*memflush)(uint32_t size);
  void (*reloadplugins)(NPBool reloadPages);
  void* (*getJavaEnv)();
  void* (*getJavaPeer)(NPP);
  NPError (*geturlnotify)(NPP, const char* url, const char* target, void* notifyData);
  NPError (*posturlnotify)(NPP, const char* url, const char* target, uint32_t len, const char* buf, NPBool file,
                           void* notifyData);
  NPError (*getvalue)(NPP, int variable, void* value);
  NPError (*setvalue)(NPP, int variable, void* value);
  void (*invalidaterect)(NPP, NPRect*);
  void (*invalidateregion)(NPP, void* region);
  void (*forceredraw)(NPP);
};

// The module's exports. ELF modules carry no version resources: the MIME
// description ("type:ext,ext:description;...") names what a module plays.
using NP_GetEntryPointsFunc = NPError (*)(NPPluginFuncs*);
using NP_InitializeFunc = NPError (*)(NPNetscapeFuncs*);
using NP_ShutdownFunc = NPError (*)();
using NP_GetMIMEDescriptionFunc = const char* (*)();
// The module's file version (major in the high, minor in the low 16 bits),
// which a version resource would state.
using NP_GetFileVersionFunc = uint32_t (*)();
// The scripting bridge some plug-ins offer: a named attribute's length in
// bytes (negative for a name the plug-in does not know), its value copied
// into a buffer given room; and attributes written (negative: refused).
using TLP_GetAttrFunc = int16_t (*)(NPP, const char* name, char* buffer, int32_t size);
using TLP_SetAttrFunc = int16_t (*)(NPP, const char* name, const char* value);
