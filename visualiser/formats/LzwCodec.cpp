/*
 * Packs a byte stream into 12-bit LZW codes and back, and with that keeps a memory block in a file
 * behind an 8-byte header. Each byte value holds one code in reserve; AddEntry fills that code and
 * reserves the next free one, so Encode and Decode build equal tables as long as they add the same
 * entries in the same order. When a byte has no code left, both start over with InitTables at the
 * same point. The tables outlive a call, so ReadPacked and WritePacked make a new codec for each
 * file.
 */
#include "visualiser/formats/LzwCodec.h"

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/DibBytes.h"

#include <QFile>

#include <algorithm>

namespace stagora::vis {

namespace {

constexpr int kCodes = 4096;
constexpr int kUnused = -2;
constexpr const char* kSource = "formats\\clzwcode";
// The most bytes a code stream can unpack to per byte of it (two codes of
// at most 3841 bytes each in three bytes).
constexpr uint64_t kMostExpansion = 2561;
constexpr uint64_t kMostUnpacked = uint64_t(256) * 1024 * 1024;

} // namespace

CLzwCodec::CLzwCodec()
    : prefix_(kCodes), suffix_(kCodes), reservation_(256), chain_(kCodes), reservedBy_(kCodes + 1),
      string_(kCodes)
{
    InitTables();
}

void CLzwCodec::InitTables()
{
    for (int c = 0; c < kCodes; ++c) {
        prefix_[size_t(c)] = c < 256 ? -1 : kUnused;
        suffix_[size_t(c)] = c < 256 ? uint8_t(c) : 0;
        chain_[size_t(c)] = -1;
    }
    std::fill(reservedBy_.begin(), reservedBy_.end(), int16_t(-1));
    // Codes 256 to 511 start out reserved, one per byte: byte 97 holds 353. The first code
    // reserved after these is 512.
    for (int b = 0; b < 256; ++b) {
        reservation_[size_t(b)] = 256 + b;
        reservedBy_[size_t(256 + b)] = int16_t(b);
    }
    nextFree_ = 512;
}

int CLzwCodec::FindEntry(int prefixCode, uint8_t byte) const
{
    // Every code ending in this byte is on one chain; a chain can hold each code once.
    int code = byte;
    for (int steps = 0; code >= 0 && code < kCodes && steps <= kCodes; ++steps) {
        if (prefix_[size_t(code)] == prefixCode)
            return code;
        code = chain_[size_t(code)];
    }
    return -1;
}

int CLzwCodec::AddEntry(int prefixCode, uint8_t byte)
{
    const int e = reservation_[byte];
    if (e >= kCodes)
        return -1;
    // A prefix has to be -1 or a filled code other than the new entry, or EmitString could not
    // walk back to a first byte; code 4095 is excused from the filled test. In Decode, prev can
    // name a code that a reset has just emptied, and the entry is then refused here.
    const bool consistent = prefixCode != e && (prefixCode <= nextFree_ || prefixCode == kCodes - 1)
                            && prefixCode < kCodes
                            && (prefixCode < 0 || prefix_[size_t(prefixCode)] != kUnused || prefixCode == kCodes - 1);
    if (!consistent)
        return kInconsistent;
    prefix_[size_t(e)] = prefixCode;
    suffix_[size_t(e)] = byte;
    chain_[size_t(e)] = chain_[byte];
    chain_[byte] = e;
    // Once nextFree_ reaches 4096 it stays there. A byte can then hold 4096 in reserve, which is
    // why reservedBy_ has one slot more than there are codes, and its next AddEntry returns -1.
    reservation_[byte] = nextFree_;
    reservedBy_[size_t(e)] = -1;
    reservedBy_[size_t(nextFree_)] = int16_t(byte);
    if (nextFree_ < kCodes)
        ++nextFree_;
    return e;
}

bool CLzwCodec::EmitString(int code)
{
    if (code < 0 || code >= kCodes)
        return false;
    // Filled from the last byte back to the first, then written first byte first.
    uint8_t* end = string_.data() + string_.size();
    uint8_t* first = end;
    // The byte at which the walk ends is the string's first, kept in firstByte_ for Decode. The
    // step limit stops a chain before it runs past the front of string_.
    for (int steps = 0;; ++steps) {
        if (steps >= kCodes)
            return false;
        *--first = suffix_[size_t(code)];
        const int p = prefix_[size_t(code)];
        if (p < 0 || p >= nextFree_) {
            firstByte_ = suffix_[size_t(code)];
            break;
        }
        code = p;
    }
    output_->WriteBytes(first, int(end - first));
    return true;
}

int CLzwCodec::ByteForCode(int code) const
{
    // Reservations are never shared, so the byte holding one is the smallest.
    return code >= 0 && code <= kCodes ? reservedBy_[size_t(code)] : -1;
}

void CLzwCodec::WriteCode(int code)
{
    const uint32_t bits = uint32_t(code) & 0xFFF;
    // Codes travel in pairs: 0xABC and 0xDEF go out as byte AB, nibble C, nibble D, byte EF. The
    // parity of codes_ picks the half, so Encode and Decode both start it at zero.
    if (codes_++ % 2 == 0) {
        output_->WriteByte(bits >> 4);
        output_->WriteNibble(bits & 0x0F);
    } else {
        output_->WriteNibble(bits >> 8);
        output_->WriteByte(bits & 0xFF);
    }
}

bool CLzwCodec::ReadCode(int& code)
{
    uint32_t value = 0;
    bool ok = false;
    if (codes_ % 2 == 0) {
        ok = input_->ReadByte(value);
        // The first part is shifted up before the same variable goes to the second read, which has
        // to keep those high bits.
        value <<= 4;
        ok = ok && input_->ReadNibble(value);
    } else {
        ok = input_->ReadNibble(value);
        value <<= 8;
        ok = ok && input_->ReadByte(value);
    }
    ++codes_;
    code = int(value & 0xFFF);
    return ok;
}

int CLzwCodec::Encode(CDataIn* input, CDataOut* output)
{
    if (!input || !output || input->ReportError("LZW Input", kSource, 204)
        || output->ReportError("LZW Output", kSource, 206))
        return 0;
    input_ = input;
    output_ = output;
    codes_ = 0;
    uint32_t c = 0;
    int w = -1;
    for (bool more = input_->ReadByte(c) != 0; more; more = input_->ReadByte(c) != 0) {
        const uint8_t byte = uint8_t(c);
        const int code = FindEntry(w, byte);
        if (code >= 0) {
            w = code;
            continue;
        }
        // With the input aaa, 97 is written and 353 comes to mean 97 followed by a; the remaining
        // aa is found as 353 and written after the loop.
        WriteCode(w);
        if (AddEntry(w, byte) == -1)
            InitTables();
        w = byte;
    }
    WriteCode(w);
    return 1;
}

int CLzwCodec::Decode(CDataIn* input, CDataOut* output)
{
    if (!input || !output || input->ReportError("LZW Input", kSource, 281)
        || output->ReportError("LZW Output", kSource, 283))
        return 0;
    input_ = input;
    output_ = output;
    codes_ = 0;
    int code = 0;
    if (!ReadCode(code))
        return 1;
    int prev = -1;
    for (;;) {
        // An unfilled code is valid only if it is the very entry due to be added. For aaa, 353
        // arrives while still reserved, so the byte holding it completes the entry before it is
        // emitted.
        if (prefix_[size_t(code)] == kUnused) {
            const int b = ByteForCode(code);
            if (b < 0 || AddEntry(prev, uint8_t(b)) != code || !EmitString(code))
                return 0;
        } else {
            if (!EmitString(code))
                return 0;
            // The entry Encode added here is the previous string plus this string's first byte, so
            // EmitString has to run before AddEntry.
            if (prev >= 0) {
                const int added = AddEntry(prev, firstByte_);
                if (added == kInconsistent)
                    return 0;
                if (added == -1)
                    InitTables();
            }
        }
        prev = code;
        // The end of the codes and a read error look alike here and both give 1; ReadPacked tells
        // them apart by ErrorCode.
        if (!ReadCode(code))
            return 1;
    }
}

uint32_t CPackedDibHeader::length() const { return GetU32(bytes + 4); }
void CPackedDibHeader::setLength(uint32_t length) { PutU32(bytes + 4, length); }

int ReadPacked(CGlobalBlock& block, const QString& path)
{
    CFileLzwIn input;
    CPackedDibHeader header;
    input.Open(path, header.bytes, 8);
    // A length no code stream of this size could unpack to is refused before any allocation.
    const uint64_t stream = input.Length() > 8 ? input.Length() - 8 : 0;
    const uint64_t length = header.length();
    // A file of 108 bytes holds 100 bytes of codes, so a length above 256100 is refused.
    if (input.ErrorCode() == 0 && (length > kMostUnpacked || length > stream * kMostExpansion))
        return 0;
    if (!block.Allocate(length))
        return 0;
    int decoded = 0;
    {
        CMemDibOut output(&block);
        CLzwCodec codec;
        decoded = codec.Decode(&input, &output);
    }
    return decoded && input.ErrorCode() == 0 ? 1 : 0;
}

int WritePacked(CGlobalBlock& block, const QString& path)
{
    CMemDibIn input(&block);
    CPackedDibHeader header;
    header.setLength(uint32_t(block.size()));
    int coded = 0;
    bool failed = false;
    {
        CFileLzwOut output;
        output.Open(path, header.bytes, 8);
        CLzwCodec codec;
        coded = codec.Encode(&input, &output);
        // Flushed before the checks, so that a failure to write the last bytes counts too.
        output.Flush();
        failed = output.Failed() || output.ErrorCode() != 0;
    }
    return coded && !failed ? 1 : 0;
}

bool IsPackedDibFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.size() == 4 && head.startsWith("QVI");
}

} // namespace stagora::vis
