#pragma once
// Running programs a program has taken charge of, known to every program of
// the user that looks in the same folder. A claim is a lock on a file named
// after the process (its id and start time), held for as long as the
// claimant runs or until it lets go: however the claimant ends (kill -9
// included), the system lets go of it, and the process is free to be taken
// by another. Taking is one step under that lock, so two claimants never
// both take one process.

#include <map>
#include <string>

#include <sys/types.h>

namespace stagora::process {

class ProcessClaims {
public:
    // folder: shared by the claimants (created private when missing). One
    // that cannot be used leaves every claim to this claimant alone.
    explicit ProcessClaims(std::string folder);
    // The claims still held go with the claimant (their files stay, free).
    ~ProcessClaims();
    ProcessClaims(const ProcessClaims&) = delete;
    ProcessClaims& operator=(const ProcessClaims&) = delete;

    // Takes the running process for this claimant; true when it is ours
    // (already, or now). False when another claimant that runs holds it,
    // or the process has ended.
    bool Claim(pid_t pid);
    // Lets go of a claim of ours.
    void Release(pid_t pid);
    // A process claimed here that still runs (not another that got its id since).
    bool HoldsRunning(pid_t pid) const;

private:
    struct Held {
        int fd = -1;
        unsigned long long start = 0;
        std::string path;
    };
    void sweepEnded();

    std::string folder_; // empty: not usable
    std::map<pid_t, Held> held_;
};

} // namespace stagora::process
