#pragma once
// The imaging library's LZW coder (12-bit codes, codes handed out by byte
// reservations) and the packed bitmap file it keeps a BMP image in.

#include "visualiser/formats/DataStreams.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace stagora::vis {

class CLzwCodec {
public:
    CLzwCodec();
    virtual ~CLzwCodec() = default;
    // 1 when the whole input was coded; 0 on a stream error or, decoding, on
    // codes that no encoder of ours could have written.
    int Encode(CDataIn* input, CDataOut* output);
    int Decode(CDataIn* input, CDataOut* output);
    void InitTables();
    int FindEntry(int prefixCode, uint8_t byte) const;
    // The new code, -1 when the dictionary is full, -3 when the entry is inconsistent.
    int AddEntry(int prefixCode, uint8_t byte);
    bool EmitString(int code);
    // -1 when no byte holds the code's reservation.
    int ByteForCode(int code) const;
    int nextFree() const { return nextFree_; }

    static constexpr int kInconsistent = -3;

private:
    void WriteCode(int code);
    bool ReadCode(int& code);

    CDataIn* input_ = nullptr;
    CDataOut* output_ = nullptr;
    std::vector<int32_t> prefix_;
    std::vector<uint8_t> suffix_;
    std::vector<int32_t> reservation_;
    std::vector<int32_t> chain_;
    std::vector<int16_t> reservedBy_;   // the byte whose reservation a code is, or -1
    int nextFree_ = 512;
    uint8_t firstByte_ = 0;
    long codes_ = 0;
    std::vector<uint8_t> string_;
};

class CPackedDibHeader {
public:
    virtual ~CPackedDibHeader() = default;
    uint8_t bytes[8] = {'Q', 'V', 'I', 0, 0, 0, 0, 0};
    uint32_t length() const;
    void setLength(uint32_t length);
};

// 1 when the file's code stream was decoded into a new block of the header's length.
int ReadPacked(CGlobalBlock& block, const QString& path);
// 1 when the block was coded into the file and the file was written whole.
int WritePacked(CGlobalBlock& block, const QString& path);
bool IsPackedDibFile(const QString& path);

} // namespace stagora::vis
