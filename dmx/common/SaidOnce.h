#pragma once
// What a program says once per key on its log (a peer turned away, a
// command refused): a key already said stays quiet. Only so many keys are
// remembered; the first new key past them asks for one line saying that
// later ones go unsaid, so that a flood of new keys grows neither the
// memory nor the log.

#include <cstddef>
#include <set>
#include <string>

namespace stagora {

class SaidOnce {
public:
    enum class Say {
        Now,     // a new key: say it
        Already, // said before, or past the limit and the limit said
        Limit,   // the first new key past the limit: say that the rest go unsaid
    };

    explicit SaidOnce(std::size_t capacity) : capacity_(capacity) {}

    Say note(const std::string& key)
    {
        if (said_.count(key) != 0)
            return Say::Already;
        if (said_.size() < capacity_) {
            said_.insert(key);
            return Say::Now;
        }
        if (limitSaid_)
            return Say::Already;
        limitSaid_ = true;
        return Say::Limit;
    }
    std::size_t remembered() const { return said_.size(); }

private:
    std::size_t capacity_;
    std::set<std::string> said_;
    bool limitSaid_ = false;
};

} // namespace stagora
