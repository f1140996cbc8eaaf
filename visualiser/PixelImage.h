#pragma once
// Pictures in the display's own pixel format with direct access to their
// rows: an image in memory, and an off-screen surface with the same face
// (locked for access, cleared, copied with retry when busy). Pixels go
// through the colour library's routines.

#include <cstdint>
#include <memory>
#include <vector>

namespace stagora::vis {

inline constexpr std::uint32_t kLockReadOnly = 0x10;
inline constexpr std::uint32_t kLockWriteOnly = 0x20;

class CPixelImage {
public:
    CPixelImage(std::int32_t width, std::int32_t height, std::int32_t beamBack, std::int32_t ownsBits);
    virtual ~CPixelImage();
    CPixelImage(const CPixelImage&) = delete;
    CPixelImage& operator=(const CPixelImage&) = delete;

    virtual std::int32_t Lock(std::uint32_t flags);
    virtual std::int32_t Unlock();
    virtual void Clear();

    // A memory image that owns its bits; one whose bits could not be had
    // comes back with Valid 0 after the "Memory" box.
    static std::unique_ptr<CPixelImage> CreateMemoryImage(std::int32_t width, std::int32_t height,
                                                          std::int32_t beamBack);

    // Copies a rectangle of source into this image, clipped to both; 1 when copied.
    std::int32_t CopyRect(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                          CPixelImage* source, std::int32_t srcX, std::int32_t srcY);

    // Whether a drawing routine may write w x h pixels from row 0: valid,
    // accessible and that large.
    bool Drawable(std::int32_t width, std::int32_t height) const;

    std::int32_t Valid = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BeamBack = 0;
    std::int32_t OwnsBits = 0;
    std::uint8_t* Bits = nullptr;
    std::int32_t BytesPerPixel = 0;
    std::int32_t Pitch = 0;
    std::uint8_t* Cursor = nullptr;

private:
    std::unique_ptr<std::uint8_t[]> memory_;
};

// Failures a test can make an off-screen surface show: busy for a number of
// copies, lost until restored, a restore that fails.
struct SurfaceFaults {
    int busyCopies = 0;
    bool lost = false;
    std::int32_t restoreResult = 0;
    int copyAttempts = 0;
    int restores = 0;
};

class CDDSurface : public CPixelImage {
public:
    static constexpr int kBusyTries = 50;

    // Null when the surface cannot be made.
    static std::unique_ptr<CDDSurface> CreateSurface(std::int32_t width, std::int32_t height, std::int32_t beamBack);

    std::int32_t Lock(std::uint32_t flags) override;
    std::int32_t Unlock() override;
    // White when BeamBack is 1, else black.
    void Clear() override;

    std::int32_t CopyTo(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                        CPixelImage* destination, std::int32_t srcX, std::int32_t srcY);
    void CopyFrom(CDDSurface* source);
    // With up to 50 tries while busy and one restore when lost.
    void CopyRectFrom(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                      CDDSurface* source, std::int32_t srcX, std::int32_t srcY);

    void SetFaults(SurfaceFaults* faults) { faults_ = faults; }

private:
    CDDSurface(std::int32_t width, std::int32_t height, std::int32_t beamBack, std::vector<std::uint8_t> store,
               std::int32_t bytesPerPixel);
    // One copy of a rectangle of source onto destination, as the display does.
    static std::int32_t Blit(CPixelImage* destination, std::int32_t dstX, std::int32_t dstY, std::int32_t width,
                             std::int32_t height, CDDSurface* source, std::int32_t srcX, std::int32_t srcY);
    std::int32_t Restore();

    std::vector<std::uint8_t> store_;
    SurfaceFaults* faults_ = nullptr;
};

} // namespace stagora::vis
