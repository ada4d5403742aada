// The host callback table handed to extension libraries, and the trampoline
// through which the engine calls the natives they register.
#pragma once

#include "script/extensions/qv_extension_api.h"

class JSObject;
struct JSClass;

// The program's one table; slot 0 is written before each initialisation.
QVExtensionHostTable& GetQVHostTable();
// The name of the class of every extension object.
extern const char kExtensionClassName[];
bool IsExtensionObject(JSObject* object);
const JSClass* GetExtensionClass();
