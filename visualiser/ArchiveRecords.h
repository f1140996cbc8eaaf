#pragma once
// The byte form of the scene's records: little-endian integers and doubles,
// fixed-size character fields and archived strings (a length byte below 0xFF;
// or 0xFF and a 16-bit length below 0xFFFF; or 0xFF, 0xFFFF and a 32-bit
// length; then the characters). The reader never reads past its bytes: a read
// that would gives zeros and marks the reader failed, so a damaged record is
// refused as a whole.

#include "visualiser/Matrix.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stagora::vis {

class CSceneContext;

class CArchiveReader {
public:
    CArchiveReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit CArchiveReader(const std::vector<std::uint8_t>& bytes)
        : CArchiveReader(bytes.data(), bytes.size()) {}

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::int16_t ReadI16() { return std::int16_t(ReadU16()); }
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return std::int32_t(ReadU32()); }
    double ReadF64();
    // Copies n bytes to out (zeros when they are not there).
    void ReadBytes(void* out, std::size_t n);
    std::string ReadString();

    // Whether n more bytes are there (without reading them).
    bool Has(std::size_t n) const { return !failed_ && n <= size_ - pos_; }
    std::size_t Remaining() const { return failed_ ? 0 : size_ - pos_; }
    std::size_t Position() const { return pos_; }
    // Marks the record damaged (a count or index that cannot be right).
    void Fail() { failed_ = true; }
    bool Ok() const { return !failed_; }

    // The scene being read, whose layout version and gobo library some
    // records depend on; none for a record read on its own.
    void SetDocument(CSceneContext* document) { document_ = document; }
    CSceneContext* Document() const { return document_; }

private:
    bool Take(std::size_t n);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    CSceneContext* document_ = nullptr;
};

class CArchiveWriter {
public:
    void WriteU8(std::uint8_t v) { bytes_.push_back(v); }
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v) { WriteU16(std::uint16_t(v)); }
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(std::uint32_t(v)); }
    void WriteF64(double v);
    void WriteBytes(const void* data, std::size_t n);
    void WriteString(const std::string& text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // The scene being written, whose layout version some records follow.
    void SetDocument(const CSceneContext* document) { document_ = document; }
    const CSceneContext* Document() const { return document_; }

private:
    std::vector<std::uint8_t> bytes_;
    const CSceneContext* document_ = nullptr;
};

// A point or direction as three doubles.
CVector3 ReadVector(CArchiveReader& in);
void WriteVector(CArchiveWriter& out, const CVector3& v);

} // namespace stagora::vis
