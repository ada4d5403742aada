// The links inside behavior calls: each argument a behavior declares (by its
// script function identifyBehaviorArguments) goes to a link callback with
// its kind, position and text, and may come back replaced. Event handlers,
// script texts and the timelines of a script are reached through here.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/documents/installed_behaviors.h"

// Argument kinds, from the first two letters of identifyBehaviorArguments'
// entries.
enum BehaviorArgumentKind {
  kBehaviorArgumentNavigation = 0,  // "NA"
  kBehaviorArgumentDependent = 1,   // "DE"
  kBehaviorArgumentURL = 2,         // "UR"
  kBehaviorArgumentNS = 3,          // "NS"
  kBehaviorArgumentIE = 4,          // "IE"
  kBehaviorArgumentOther = 5,
};

// offset: the value's position in the text the caller passed, -1 when
// unknown; length and value are without the quotation marks (the value's
// escapes read). True with a replacement to write it.
using BehaviorLinkCallback = bool (*)(int kind, int offset, int length, const CString& value, CString& replacement,
                                      void* user);

// Each operation returns true when it changed something; the out text is
// meaningful only then. An offset of -1 means positions are unknown.

// One call, name(arguments), of an installed behavior.
bool RelinkBehaviorCall(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                        const CString& callText, CString& out, int callOffset);
// Every call of every behavior in the script, then its timelines' images.
bool RelinkScriptText(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                      const CString& script, CString& out, int offset);
// The statements of an event-handler attribute (a name beginning "on").
bool RelinkEventHandler(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                        const CString& name, const CString& value, CString& out, int offset);

// The parsers' entry points: false without the behaviors panel; offsets
// start at 0.
bool RelinkEventHandlerText(const CString& name, const CString& value, CString& out, BehaviorLinkCallback callback,
                            void* user);
bool RelinkScriptLinks(const CString& script, CString& out, BehaviorLinkCallback callback, void* user);
