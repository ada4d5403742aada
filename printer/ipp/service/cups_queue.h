// The document printer offered to CUPS where CUPS is installed: a queue of
// the printer on loopback, set up as an IPP Everywhere printer, so that
// lp -d and the desktop's print dialogs find it; removed again when the
// printer stops, as a queue of a printer that is gone fails every print.
#pragma once

#include <string>

namespace skellion_ipp {

inline constexpr char kCupsQueueName[] = "Orvanel_Skellion";

// The printer's address, as CUPS reaches it.
std::string PrinterUri(int port);

// Adds the queue, or points it at the port again; false with what the
// user is to be told: that CUPS is not installed, or why it refused.
bool OfferToCups(int port, std::string& message);
// Removes the queue; nothing to do without CUPS.
void WithdrawFromCups();

}  // namespace skellion_ipp
