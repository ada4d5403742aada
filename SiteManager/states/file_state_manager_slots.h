// The neighbour slots through which the libraries below the site manager
// reach a window's page-state machine and its page address.
#pragma once

// Installed with the first manager; idempotent.
void InstallFileStateManagerSlots();
