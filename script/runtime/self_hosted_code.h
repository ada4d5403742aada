// The engine's own library code (the parts of its built-in functions
// written in script) as the engine encodes it once parsed. A start that
// finds it decodes instead of parsing, a small part of the work. It is kept
// for the engine's restarts within the run and, in the local file cache,
// for later runs while the engine's library file stays the same.
#pragma once

#include <js/Initialization.h>

#include <cstdint>
#include <vector>

// What an earlier start encoded, empty when nothing was; it stays as it is
// until the process ends, as the engine asks of it. Waits for a parse begun
// aside and takes what it encoded.
JS::SelfHostedCache CachedSelfHostedCode();
// When no earlier start encoded the code, parses it on a thread of its own
// (EncodeSelfHostedCode), so that the engine's own start decodes it instead
// of parsing it on the user-interface thread. The engine must be
// initialised; the parse is waited for at exit.
void ParseSelfHostedCodeAside();
// Parses the code with an engine context of the calling thread, which must
// have none, and gives what the engine encoded (empty when it failed).
std::vector<std::uint8_t> EncodeSelfHostedCode();
// The engine's writer for a start that parsed: keeps what it encoded.
bool KeepSelfHostedCode(JSContext* cx, JS::SelfHostedCache encoded);
// The file cache's copy, under the engine's library file and its time:
// written, and read back whole (false when there is none or it is damaged).
void StoreSelfHostedCode(JS::SelfHostedCache encoded);
bool LoadStoredSelfHostedCode(std::vector<std::uint8_t>& bytes);
