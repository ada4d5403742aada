// HTML command files the application runs outside any menu: those of the
// configuration folders "Startup" and "Shutdown", and the one the "-qvjs"
// switch names. Each is loaded into a document of its own, its BODY's onLoad
// text is run in that document's scope, and the document is closed.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// A configuration folder's command file; a file that cannot be opened and a
// script error are shown in a box.
void RunConfigurationScriptFile(const CString& path);
// The switch's command file: only ".htm" and ".html" files; one that cannot
// be opened is passed over in silence. The script layer's current document
// is restored afterwards.
void RunHTMLCommandFile(const CString& path);

// Whether a file name (or path) ends in ".htm" or ".html" in any case, with
// the dot not the name's first character.
bool IsHTMLCommandFileName(const CString& name);
// The order in which the folder's command files run, given their full paths
// (folder + "\" + name): "QVinit.htm" first (exact case), then the others
// sorted without regard to case.
std::vector<CString> ConfigurationScriptOrder(const CString& folder, std::vector<CString> paths);
// The value of the "-qvjs=" switch, unquoted and trimmed; empty when the
// switch has none.
CString CommandLineScriptValue(const CString& commandLine);
