#pragma once
// STAGORA_SHM_NAMESPACE keeps suites that run side by side apart (test runs,
// two operators' sessions on one account): the shared map and the message
// layer both carry it. Programs of one session leave it unset, or set it
// alike, so that they meet.

#include <cstdlib>
#include <cstring>
#include <string>

namespace stagora {

// The namespace, or empty when unset or unusable in a name (it holds a "/").
inline std::string SessionNamespace()
{
    const char* v = std::getenv("STAGORA_SHM_NAMESPACE");
    if (!v || !*v || std::strchr(v, '/'))
        return {};
    return v;
}

} // namespace stagora
