// The behavior controller: made when a behaviors file is first used,
// destroyed when the program ends.
#pragma once

void WireBehaviors();
void UnwireBehaviors();
