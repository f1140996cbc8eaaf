/*
 * Moves bits, nibbles and bytes through a 4096-byte buffer, while derived classes move whole
 * blocks to and from memory or a file. Reads refill the buffer through ReadRaw when it runs out;
 * writes collect in it and reach WriteRaw when it is full and another byte is due, or at a flush.
 * Derived writers flush in their own destructors, because the base destructor can no longer reach
 * their WriteRaw.
 */
#include "visualiser/formats/DataStreams.h"

#include "visualiser/formats/Dib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace stagora::vis {

namespace {

// Gives null both when no buffer is wanted and when allocation fails; the error bit tells the two
// apart.
std::unique_ptr<uint8_t[]> NewBuffer(bool wanted, uint32_t& error)
{
    if (!wanted)
        return nullptr;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kStreamBuffer]);
    if (!buffer)
        error |= kNoBuffer;
    return buffer;
}

int Report(uint32_t error, const std::string& text, const char* role, const char* source, int line)
{
    if (error == 0)
        return 0;
    char message[256];
    std::snprintf(message, sizeof message, "%s : %s at line %d of %s.\n", role, text.c_str(), line, source);
    ShowImagingBox(message, "Error", true);
    return 1;
}

// The texts of the error word, compared whole as the streams report them.
std::string WordText(uint32_t error, const char* notAttached, const char* noBuffer)
{
    if (error == kNotAttached)
        return notAttached;
    if (error == kNoBuffer)
        return noBuffer;
    return {};
}

} // namespace

void CGlobalBlock::Free::operator()(uint8_t* p) const { std::free(p); }

// Drops the old block first, so a failed call leaves size() at 0. A size of 0 still asks for one
// byte, so that a null result means failure.
int CGlobalBlock::Allocate(uint64_t size)
{
    Release();
    // calloc: a large block comes zeroed from fresh pages without being cleared byte by byte.
    data_.reset(static_cast<uint8_t*>(std::calloc(size ? size : 1, 1)));
    if (!data_)
        return 0;
    size_ = size;
    address_ = data_.get();
    return 1;
}

void CGlobalBlock::Release()
{
    data_.reset();
    address_ = nullptr;
    size_ = 0;
}

// error_ is declared ahead of buffer_, so it is already 0 when NewBuffer sets a bit in it.
CDataIn::CDataIn(bool withBuffer) : buffer_(NewBuffer(withBuffer, error_)) {}

// Marks the buffer as used up but last filled completely, the state in which Reload asks for more.
// A valid_ of 0 would be taken for the end of the data.
void CDataIn::Reset()
{
    position_ = kStreamBuffer;
    valid_ = kStreamBuffer;
    mask_ = 128;
    nibblePending_ = false;
}

// A transfer shorter than the buffer marks the end: a 5000-byte source gives 4096, then 904, and
// the next call returns false without asking again.
bool CDataIn::Reload()
{
    if (!buffer_ || valid_ < kStreamBuffer)
        return false;
    valid_ = std::max(0, ReadRaw(buffer_.get(), kStreamBuffer));
    position_ = 0;
    return valid_ > 0;
}

// Takes bits from the highest down: 0xA0 gives 1, 0, 1 and then five zeros. The byte is copied to
// bitByte_ and position_ moves on at once, so a ReadByte in between takes the following byte.
int CDataIn::ReadBit(uint32_t& value)
{
    if (mask_ == 128) {
        if (!Refill())
            return 0;
        bitByte_ = buffer_[size_t(position_++)];
    }
    value = (bitByte_ & mask_) ? 1 : 0;
    mask_ = mask_ == 1 ? 128 : uint8_t(mask_ >> 1);
    return 1;
}

int CDataIn::ReportError(const char* role, const char* source, int line)
{
    return Report(error_, ErrorText(), role, source, line);
}

CDataOut::CDataOut(bool withBuffer) : buffer_(NewBuffer(withBuffer, error_)) {}

// A short transfer sets failed_ unless dropsExcess_ is on, as it is for memory output, where
// running past the block is accepted.
void CDataOut::Pass(int count)
{
    if (count > 0 && WriteRaw(buffer_.get(), count) < count && !dropsExcess_)
        failed_ = true;
}

// A half-filled byte goes out whole, with zeros in the part not yet written: a single nibble 0xA
// leaves as 0xA0.
void CDataOut::Flush()
{
    if (nibblePending_ || bitPending_)
        ++count_;
    Pass(count_);
    count_ = 0;
    nibblePending_ = false;
    bitPending_ = false;
    mask_ = 128;
}

// The byte lands at count_, the slot that a pending nibble or bit also uses, so a partial byte has
// to be completed first.
void CDataOut::WriteByte(uint32_t value)
{
    if (!hasBuffer())
        return;
    if (count_ == kStreamBuffer) {
        Pass(count_);
        count_ = 0;
    }
    buffer_[size_t(count_++)] = uint8_t(value);
}

void CDataOut::WriteBytesSlowly(const uint8_t* bytes, int count)
{
    if (!hasBuffer())
        return;
    while (count > 0) {
        if (count_ == kStreamBuffer) {
            Pass(count_);
            count_ = 0;
        }
        // With 4000 bytes waiting and 5000 to add, the pieces are 96, 4096 and 808, with a full
        // buffer passed on before the second and the third.
        const int n = std::min(count, kStreamBuffer - count_);
        std::memcpy(buffer_.get() + count_, bytes, size_t(n));
        count_ += n;
        bytes += n;
        count -= n;
    }
}

void CDataOut::WriteNibble(uint32_t value)
{
    if (!hasBuffer())
        return;
    if (nibblePending_) {
        // Storing the high half cleared the low half, so OR is enough: 0xA then 0x5 gives 0xA5.
        // The slot was secured then, so the buffer can't be full here.
        buffer_[size_t(count_++)] |= uint8_t(value & 0x0F);
        nibblePending_ = false;
        return;
    }
    if (count_ == kStreamBuffer) {
        Pass(count_);
        count_ = 0;
    }
    buffer_[size_t(count_)] = uint8_t((value & 0x0F) << 4);
    nibblePending_ = true;
}

void CDataOut::WriteBit(uint32_t bit)
{
    if (!hasBuffer())
        return;
    if (mask_ == 128) {
        if (count_ == kStreamBuffer) {
            Pass(count_);
            count_ = 0;
        }
        buffer_[size_t(count_)] = 0;
        bitPending_ = true;
    }
    if (bit)
        buffer_[size_t(count_)] |= mask_;
    else
        buffer_[size_t(count_)] &= uint8_t(~mask_);
    if (mask_ == 1) {
        mask_ = 128;
        ++count_;
        bitPending_ = false;
    } else {
        mask_ >>= 1;
    }
}

int CDataOut::ReportError(const char* role, const char* source, int line)
{
    return Report(error_, ErrorText(), role, source, line);
}

// Borrows the block and keeps its present address and size; after the block is released or
// allocated again, the stream needs a new Attach. A null or unallocated block detaches it.
int CMemDibIn::Attach(CGlobalBlock* block)
{
    if (block && block->address()) {
        block_ = block;
        data_ = block->address();
        length_ = block->size();
        error_ &= ~kNotAttached;
    } else {
        block_ = nullptr;
        data_ = nullptr;
        length_ = 0;
        error_ |= kNotAttached;
    }
    Reset();
    return block_ ? 1 : 0;
}

int CMemDibIn::ReadRaw(uint8_t* destination, int count)
{
    if (!data_)
        return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(std::max(count, 0)), length_ - read_);
    std::memcpy(destination, data_ + read_, n);
    read_ += n;
    return int(n);
}

void CMemDibIn::Reset()
{
    CDataIn::Reset();
    read_ = 0;
}

std::string CMemDibIn::ErrorText() const
{
    return WordText(error_, "No input memory(CMemDibIn)", "Problems with allocation of buffer(CDataIn)");
}

int CMemDibOut::Attach(CGlobalBlock* block)
{
    if (block && block->address()) {
        block_ = block;
        data_ = block->address();
        size_ = block->size();
        error_ &= ~kNotAttached;
    } else {
        block_ = nullptr;
        data_ = nullptr;
        size_ = 0;
        error_ |= kNotAttached;
    }
    written_ = 0;
    return block_ ? 1 : 0;
}

int CMemDibOut::WriteRaw(const uint8_t* source, int count)
{
    if (!data_)
        return 0;
    // What does not fit into the block is dropped.
    const uint64_t n = std::min<uint64_t>(uint64_t(std::max(count, 0)), size_ - written_);
    std::memcpy(data_ + written_, source, n);
    written_ += n;
    return int(n);
}

// Returns to the start of the block, so bytes written after a flush replace those before it.
void CMemDibOut::Flush()
{
    CDataOut::Flush();
    written_ = 0;
}

std::string CMemDibOut::ErrorText() const
{
    return WordText(error_, "No output memory(CMemDibOut)", "Problems with allocation of buffer(CDataOut)");
}

// kNotAttached is set before the attempt, so a failed open leaves it standing. A file shorter than
// the header fills just part of the caller's buffer, and length_ includes the header.
int CFileLzwIn::Open(const QString& path, uint8_t* header, int headerSize)
{
    file_.close();
    error_ |= kNotAttached;
    headerSize_ = std::max(headerSize, 0);
    length_ = 0;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        Reset();
        return 0;
    }
    length_ = uint64_t(file_.size());
    if (headerSize_ > 0) {
        QByteArray head = file_.read(headerSize_);
        if (header)
            std::memcpy(header, head.constData(), size_t(head.size()));
        file_.seek(headerSize_);
    }
    error_ &= ~kNotAttached;
    Reset();
    return 1;
}

int CFileLzwIn::ReadRaw(uint8_t* destination, int count)
{
    if (!file_.isOpen())
        return 0;
    return int(std::max<qint64>(0, file_.read(reinterpret_cast<char*>(destination), count)));
}

void CFileLzwIn::Reset()
{
    CDataIn::Reset();
    if (file_.isOpen())
        file_.seek(headerSize_);
}

std::string CFileLzwIn::ErrorText() const
{
    return WordText(error_, "No input file(CFileLzwIn)", "Problems with allocation of buffer(CDataIn)");
}

CFileLzwOut::~CFileLzwOut()
{
    if (file_.isOpen()) {
        CDataOut::Flush();
        file_.close();
    }
}

int CFileLzwOut::Open(const QString& path, const uint8_t* header, int headerSize)
{
    if (file_.isOpen()) {
        // Bytes still buffered belong to the file that was open, so they go out before it is
        // closed.
        CDataOut::Flush();
        file_.close();
    }
    error_ |= kNotAttached;
    headerSize_ = std::max(headerSize, 0);
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    if (headerSize_ > 0) {
        if (header && file_.write(reinterpret_cast<const char*>(header), headerSize_) != headerSize_)
            failed_ = true;
        // With a null header this leaves headerSize_ bytes free in front of the data.
        file_.seek(headerSize_);
    }
    error_ &= ~kNotAttached;
    return 1;
}

int CFileLzwOut::WriteRaw(const uint8_t* source, int count)
{
    if (!file_.isOpen() || count <= 0)
        return 0;
    return int(std::max<qint64>(0, file_.write(reinterpret_cast<const char*>(source), count)));
}

void CFileLzwOut::Flush()
{
    CDataOut::Flush();
    if (file_.isOpen() && !file_.flush())
        failed_ = true;
}

std::string CFileLzwOut::ErrorText() const
{
    return WordText(error_, "No output file(CFileLzwOut)", "Problems with allocation of buffer(CDataOut)");
}

} // namespace stagora::vis
