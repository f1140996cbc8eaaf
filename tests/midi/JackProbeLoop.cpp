// Asks the JACK server named by JACK_DEFAULT_SERVER whether it runs, the
// number of times given; prints how many times it did not answer.
// With "hold": takes the user's JACK client lock for a fifth of a second,
// again and again at once, until ended; prints "holding" once it has it.
#include "platform/midi/JackClientLock.h"
#include "platform/midi/MidiOut.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "hold") == 0) {
        for (bool told = false;; told = true) {
            stagora::midi::JackClientLock lock;
            if (!told) {
                std::printf("holding\n");
                std::fflush(stdout);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    int unanswered = 0;
    for (int i = 0; i < rounds; ++i)
        unanswered += stagora::midi::JackServerRuns() ? 0 : 1;
    std::printf("%d\n", unanswered);
    return 0;
}
