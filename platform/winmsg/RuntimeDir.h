#pragma once
// The per-user folder that holds the windows' sockets and records:
// $XDG_RUNTIME_DIR/stagora, or /tmp/stagora-<uid> when there is no usable
// runtime folder; with STAGORA_SHM_NAMESPACE set, "stagora.<namespace>" (and
// "stagora-<uid>.<namespace>"), so only programs of one namespace meet. It must be a real folder of this user with no access for
// anybody else; otherwise it is not used at all.

#include <string>

namespace stagora::winmsg {

// Creates the folder when missing and checks it. Empty on failure, with the
// reason in *error.
std::string runtimeDir(std::string* error = nullptr);

// Checks (and creates when missing) a given folder with the same rules.
bool preparePrivateDir(const std::string& dir, std::string* error);

}  // namespace stagora::winmsg
