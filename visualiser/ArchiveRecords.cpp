/*
 * Turns scene values into little-endian bytes and back. Each read asks Take first and moves pos_
 * only when that succeeds, so after a read falls short the position stays put and later reads give
 * zeros or empty strings. A caller can therefore read a whole record and check Ok() once at the
 * end. Writes append in the order the matching reads expect, so the two sides must change
 * together.
 */
#include "visualiser/ArchiveRecords.h"

#include <bit>
#include <cstring>

namespace stagora::vis {

// Only checks; the caller moves pos_. Has is false once failed_ is set, so even Take(0) then
// fails, which ReadString relies on when its length could not be read.
bool CArchiveReader::Take(std::size_t n)
{
    if (!Has(n)) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t CArchiveReader::ReadU8()
{
    if (!Take(1))
        return 0;
    return data_[pos_++];
}

std::uint16_t CArchiveReader::ReadU16()
{
    if (!Take(2))
        return 0;
    const std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t CArchiveReader::ReadU32()
{
    if (!Take(4))
        return 0;
    std::uint32_t v = 0;
    // From the highest byte down: 78 56 34 12 gives 0x12345678 whatever the host's byte order.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return v;
}

double CArchiveReader::ReadF64()
{
    if (!Take(8))
        return 0.0;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return std::bit_cast<double>(v);
}

void CArchiveReader::ReadBytes(void* out, std::size_t n)
{
    if (!Take(n)) {
        std::memset(out, 0, n);
        return;
    }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
}

std::string CArchiveReader::ReadString()
{
    std::uint32_t length = ReadU8();
    if (length == 0xFF) {
        length = ReadU16();
        if (length == 0xFFFF)
            length = ReadU32();
    }
    // Checked before the string is built, so a damaged length cannot ask for more memory than
    // there are bytes left.
    if (!Take(length))
        return {};
    std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return text;
}

void CArchiveWriter::WriteU16(std::uint16_t v)
{
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

void CArchiveWriter::WriteU32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(std::uint8_t(v >> (8 * i)));
}

void CArchiveWriter::WriteF64(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(std::uint8_t(bits >> (8 * i)));
}

void CArchiveWriter::WriteBytes(const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void CArchiveWriter::WriteString(const std::string& text)
{
    const std::size_t n = text.size();
    // 0xFF and 0xFFFF are escapes, not lengths: 254 is written as FE, 255 as FF FF 00, and 65535
    // as FF FF FF and four more bytes.
    if (n < 0xFF) {
        WriteU8(std::uint8_t(n));
    } else if (n < 0xFFFF) {
        WriteU8(0xFF);
        WriteU16(std::uint16_t(n));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(std::uint32_t(n));
    }
    WriteBytes(text.data(), n);
}

CVector3 ReadVector(CArchiveReader& in)
{
    CVector3 v;
    v.x = in.ReadF64();
    v.y = in.ReadF64();
    v.z = in.ReadF64();
    return v;
}

void WriteVector(CArchiveWriter& out, const CVector3& v)
{
    out.WriteF64(v.x);
    out.WriteF64(v.y);
    out.WriteF64(v.z);
}

} // namespace stagora::vis
