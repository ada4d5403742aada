// The host's table of plain functions the player library calls back.
#pragma once

#include "media/player/player_abi.h"

void FillVyrelHostTable(VyrelHostTable& table);
