// The one way a file on a server is replaced: the new content waits whole
// under the ".new" name, then takes the live name in one step where the
// protocol can; else the live file moves aside (".aside"), the new one is
// renamed in and the aside copy deleted (emptied where the server refuses
// the delete). A failure at any step puts the old file back whole under its
// name; a connection cut between the steps leaves the old file under
// ".aside", which the next replace, listing of its folder, or reader that
// finds the name empty takes back first.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/net/verir/net_channel.h"

namespace live_replace {

// One channel operation, started on the callback the runner hands it.
using Step = std::function<void(QVVerIR::NetChannel& channel, QVVerIR::NetCallback* callback)>;
// Runs a step to its end; raises its failure as VerIRException.
using Runner = std::function<void(const Step& step)>;

QVVerIR::URI NewNameOf(const QVVerIR::URI& target);
QVVerIR::URI AsideNameOf(const QVVerIR::URI& target);

// The file name whose cut replace left this aside copy; empty when the
// name is no aside copy's.
std::string NameBehindAside(std::string_view name);

// Takes target's uploaded ".new" in its place. On a failure the old file
// is whole under its name, the ".new" removed when the server lets it, and
// the failure raised.
void MoveNewIntoPlace(const Runner& run, const QVVerIR::URI& target);

// A replace cut off before its end: an ".aside" without the file goes back
// under the name, an ".aside" beside the file is deleted. Quiet: what the
// server refuses waits for the next time. True when the old file came
// back under its name.
bool MendCutReplace(const Runner& run, const QVVerIR::URI& target);

}  // namespace live_replace
