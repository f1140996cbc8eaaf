#pragma once
// Buffered streams of bits, nibbles and bytes over a block transfer that a
// derived class supplies: memory blocks and files behind a fixed header.

#include <QFile>

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::vis {

// A block of memory that the memory streams read and write.
class CGlobalBlock {
public:
    virtual ~CGlobalBlock() { Release(); }
    // 1 when a zero-filled block of that size is held (and locked), else 0.
    int Allocate(uint64_t size);
    void Release();
    uint64_t size() const { return size_; }
    uint8_t* address() const { return address_; }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> data_;
    uint8_t* address_ = nullptr;
    uint64_t size_ = 0;
};

constexpr uint32_t kNoBuffer = 0x1000;
constexpr uint32_t kNotAttached = 0x2000;
constexpr int kStreamBuffer = 4096;

class CDataIn {
public:
    explicit CDataIn(bool withBuffer = true);
    virtual ~CDataIn() = default;
    virtual int ReadRaw(uint8_t* destination, int count) = 0;
    virtual void Reset();
    int ReadBit(uint32_t& value);
    int ReadNibble(uint32_t& value)
    {
        if (nibblePending_) {
            value = (value & 0xFFF0) | (buffer_[size_t(position_++)] & 0x0F);
            nibblePending_ = false;
            return 1;
        }
        if (!Refill())
            return 0;
        value = (value & 0xFFF0) | (buffer_[size_t(position_)] >> 4);
        nibblePending_ = true;
        return 1;
    }
    int ReadByte(uint32_t& value)
    {
        if (!Refill())
            return 0;
        value = (value & 0xFF00) | buffer_[size_t(position_++)];
        return 1;
    }
    virtual uint64_t Length() = 0;
    // Shows "role : text at line n of source." in a box when the error word is set; 1 then.
    int ReportError(const char* role, const char* source, int line);
    uint32_t ErrorCode() const { return error_; }
    virtual std::string ErrorText() const = 0;

protected:
    uint32_t error_ = 0;

private:
    bool Refill() { return position_ < valid_ || Reload(); }
    bool Reload();

    int position_ = kStreamBuffer;
    uint8_t mask_ = 128;
    int valid_ = kStreamBuffer;
    bool nibblePending_ = false;
    uint8_t bitByte_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
};

class CDataOut {
public:
    explicit CDataOut(bool withBuffer = true);
    virtual ~CDataOut() = default;   // derived classes flush while they can still write
    virtual int WriteRaw(const uint8_t* source, int count) = 0;
    virtual void Flush();
    void WriteBit(uint32_t bit);
    void WriteNibble(uint32_t value);
    void WriteByte(uint32_t value);
    // Bytes where a byte begins, as many WriteByte calls would write them.
    void WriteBytes(const uint8_t* bytes, int count)
    {
        if (buffer_ && count_ + count <= kStreamBuffer) {
            uint8_t* to = buffer_.get() + count_;
            for (int i = 0; i < count; ++i)
                to[i] = bytes[i];
            count_ += count;
        } else {
            WriteBytesSlowly(bytes, count);
        }
    }
    int ReportError(const char* role, const char* source, int line);
    uint32_t ErrorCode() const { return error_; }
    virtual std::string ErrorText() const = 0;
    // A block transfer took fewer bytes than it was given (a file that failed).
    bool Failed() const { return failed_; }

protected:
    uint32_t error_ = 0;
    bool failed_ = false;
    bool dropsExcess_ = false;

private:
    void Pass(int count);
    void WriteBytesSlowly(const uint8_t* bytes, int count);
    bool hasBuffer() const { return buffer_ != nullptr; }

    int count_ = 0;
    uint8_t mask_ = 128;
    bool nibblePending_ = false;
    bool bitPending_ = false;
    std::unique_ptr<uint8_t[]> buffer_;
};

class CMemDibIn : public CDataIn {
public:
    CMemDibIn() { error_ |= kNotAttached; }
    explicit CMemDibIn(CGlobalBlock* block) { Attach(block); }
    int Attach(CGlobalBlock* block);
    int ReadRaw(uint8_t* destination, int count) override;
    void Reset() override;
    uint64_t Length() override { return length_; }
    std::string ErrorText() const override;

private:
    CGlobalBlock* block_ = nullptr;
    uint64_t length_ = 0;
    uint64_t read_ = 0;
    const uint8_t* data_ = nullptr;
};

class CMemDibOut : public CDataOut {
public:
    CMemDibOut() { error_ |= kNotAttached; dropsExcess_ = true; }
    explicit CMemDibOut(CGlobalBlock* block) { dropsExcess_ = true; Attach(block); }
    ~CMemDibOut() override { CDataOut::Flush(); }
    int Attach(CGlobalBlock* block);
    int WriteRaw(const uint8_t* source, int count) override;
    void Flush() override;
    std::string ErrorText() const override;

private:
    CGlobalBlock* block_ = nullptr;
    uint64_t size_ = 0;
    uint64_t written_ = 0;
    uint8_t* data_ = nullptr;
};

class CFileLzwIn : public CDataIn {
public:
    CFileLzwIn() { error_ |= kNotAttached; }
    ~CFileLzwIn() override { file_.close(); }
    int Open(const QString& path, uint8_t* header, int headerSize);
    int ReadRaw(uint8_t* destination, int count) override;
    void Reset() override;
    uint64_t Length() override { return length_; }
    std::string ErrorText() const override;

private:
    QFile file_;
    int headerSize_ = 0;
    uint64_t length_ = 0;
};

class CFileLzwOut : public CDataOut {
public:
    CFileLzwOut() { error_ |= kNotAttached; }
    ~CFileLzwOut() override;
    int Open(const QString& path, const uint8_t* header, int headerSize);
    int WriteRaw(const uint8_t* source, int count) override;
    void Flush() override;
    std::string ErrorText() const override;

private:
    QFile file_;
    int headerSize_ = 0;
};

} // namespace stagora::vis
