/*
 * Holds at most one named block of shared memory and copies the external map into and out of it.
 * CreateSharedMemory has to succeed before a copy can move data; without a block, a write does
 * nothing and a read yields zeros. A copy can report the missing block itself, or stay silent and
 * leave it to ReportExchange, which keeps a flag so that repeated sends do not repeat the message.
 */
#include "dmx/engine/ExternalMap.h"

#include <algorithm>
#include <cstring>

namespace stagora {

namespace {
constexpr const char* kNoBlockOnSet =
    "SharedMemoryModule(SetExternalMap): No SharedMemory defined - Use CreateSharedMemory";
constexpr const char* kNoBlockOnGet =
    "SharedMemoryModule(GetExternalMap): No SharedMemory defined - Use CreateSharedMemory";
} // namespace

ExternalMapModule::ExternalMapModule(Prompts& prompts, std::string applicationTitle)
    : prompts_(prompts), title_(std::move(applicationTitle))
{
}

ExternalMapModule::~ExternalMapModule() { shared_.close(); }

void ExternalMapModule::message(const char* text) { prompts_.messageBox(text, title_, MsgButtons::Ok); }

void ExternalMapModule::CreateSharedMemory(const std::string& name, long size)
{
    // Any earlier block is let go first, so after a failed create the module has none, not the old
    // one.
    shared_.close();
    // A negative size is passed on as 0, since converted to an unsigned type it would become a
    // huge request.
    shared_ = SharedMemory::create(name, size > 0 ? std::size_t(size) : 0);
    if (!shared_.isOpen()) {
        message("SharedMemoryModule: CreateFileMapping Error");
        return;
    }
    // A block left by a console that crashed must not show its last output
    // as if it were live.
    if (shared_.created() && shared_.size() >= std::size_t(kExternalMapSize))
        std::memset(shared_.data() + kOutputBlock, 0, kExternalBlockSize);
}

void ExternalMapModule::SetExternalMap(const Byte* map, std::size_t size, MapReport report)
{
    if (!shared_.isOpen()) {
        if (report == MapReport::MessageBox)
            message(kNoBlockOnSet);
        return;
    }
    // The smallest of the three sizes limits the copy, so neither side is overrun. A shorter
    // buffer leaves the rest of the block unchanged.
    std::memcpy(shared_.data(), map, std::min({size, shared_.size(), std::size_t(kExternalMapSize)}));
}

bool ExternalMapModule::GetExternalMap(Byte* map, std::size_t size, MapReport report)
{
    // Clearing first means that a block shorter than the buffer leaves zeros, not old data, behind
    // the copied part.
    std::memset(map, 0, size);
    if (!shared_.isOpen()) {
        if (report == MapReport::MessageBox)
            message(kNoBlockOnGet);
        return false;
    }
    std::memcpy(map, shared_.data(), std::min({size, shared_.size(), std::size_t(kExternalMapSize)}));
    return true;
}

void ExternalMapModule::SetExternalMap(const ExternalMapBytes& map, MapReport report)
{
    SetExternalMap(map.data(), ExternalMapBytes::count, report);
}

void ExternalMapModule::GetExternalMap(ExternalMapBytes& map, MapReport report)
{
    GetExternalMap(map.data(), ExternalMapBytes::count, report);
}

void ExternalMapModule::DestroySharedMemory()
{
    if (!shared_.close())
        message("SharedMemoryModule(DestroySharedMemory): UnMapViewOfFile Error");
}

void ExternalMapModule::ReportExchange(const MapExchange& exchange)
{
    // A send that made no exchange says nothing about the block, so the flag stays as it was.
    if (!exchange.read && !exchange.written)
        return;
    if (!exchange.missing) {
        missingReported_ = false;
        return;
    }
    // Setting the flag and reading its old value is one atomic step, so of several threads only
    // one goes on to show the message.
    if (missingReported_.exchange(true))
        return;
    if (exchange.read)
        message(kNoBlockOnGet);
    if (exchange.written)
        message(kNoBlockOnSet);
}

} // namespace stagora
