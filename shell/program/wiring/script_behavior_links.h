// The relinking of behavior arguments, answering the link scanner and the
// relocation pass of the engine.
#pragma once

void WireScriptBehaviorLinks();
void UnwireScriptBehaviorLinks();
