#include "driver/DimmerMerge.h"

namespace stagora::driver {

MergeMemory& MergeMemoryPool::find(int record, int link, const void* output)
{
    ++clock_;
    Entry* oldest = &entries_[0];
    for (auto& e : entries_) {
        if (e.used && e.record == record && e.link == link && e.output == output) {
            e.lastUse = clock_;
            return e.memory;
        }
        if (!e.used || (oldest->used && e.lastUse < oldest->lastUse))
            oldest = &e;
        if (!e.used)
            break;
    }
    // A universe not seen before starts from an empty memory.
    *oldest = Entry{};
    oldest->used = true;
    oldest->record = record;
    oldest->link = link;
    oldest->output = output;
    oldest->lastUse = clock_;
    return oldest->memory;
}

} // namespace stagora::driver
