// Asks the JACK server named by JACK_DEFAULT_SERVER whether it runs, the
// number of times given; prints how many times it did not answer.
#include "platform/midi/MidiOut.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    int unanswered = 0;
    for (int i = 0; i < rounds; ++i)
        unanswered += stagora::midi::JackServerRuns() ? 0 : 1;
    std::printf("%d\n", unanswered);
    return 0;
}
