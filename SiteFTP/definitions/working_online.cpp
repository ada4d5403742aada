#include "SiteFTP/definitions/working_online.h"

namespace {
bool online = true;
}

bool IsWorkingOnline() { return online; }
void SetWorkingOnline(bool value) { online = value; }
