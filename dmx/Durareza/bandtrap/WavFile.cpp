/*
 * Reads WAV sound from a file or from bytes in memory through one path. Open and FromBytes each
 * set up a stream and pass it to Finish, where Layout walks the chunk headers and checks the
 * format before any sound is read. Read then fetches frames by position and converts them to
 * floats, so a long file is never held whole. ReadAt hides which of the two sources is behind the
 * stream, and a short count from it is how a cut or failing file shows itself.
 */
#include "dmx/Durareza/bandtrap/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora::bandtrap {

namespace {

constexpr int kMaxChannels = 32;
constexpr int kMinRate = 1000, kMaxRate = 384000;
constexpr std::uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

// Sound is read in stretches of about this many bytes.
constexpr std::size_t kStretchBytes = 1 << 16;

// The caller must have checked that four bytes are there. Each goes through uint8_t first, as a
// signed char of 0x80 or more would spread its sign over the higher bits.
std::uint32_t U32(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// Integer samples come out from -1 to just under 1. Float samples are passed on as they are, so
// they may lie beyond that or not be finite; the analyser deals with the latter.
float Sample(const char* p, int bits, bool isFloat)
{
    const auto* u = reinterpret_cast<const std::uint8_t*>(p);
    if (isFloat) {
        float f;
        // Copied because p need not be aligned for a float.
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned, with silence at 128.
    case 8: return (int(u[0]) - 128) / 128.0f;
    case 16: return float(std::int16_t(u[0] | u[1] << 8)) / 32768.0f;
    case 24: {
        // The three bytes go to the top of the word so that the sample's sign bit becomes the
        // word's. Bytes 00 00 80 make -2147483648, which divided by 256 is -8388608 and so gives
        // -1.0. The low byte is 0, so the division is exact.
        const std::int32_t v = std::int32_t(std::uint32_t(u[0]) << 8 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 24);
        return float(v / 256) / 8388608.0f;
    }
    default: {
        const std::int32_t v = std::int32_t(std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
                                            std::uint32_t(u[3]) << 24);
        // Divided as a double, since a float cannot hold every 32-bit value.
        return float(double(v) / 2147483648.0);
    }
    }
}

// Where a file's sound lies and how it is coded.
struct WavLayout {
    int sampleRate = 0, channels = 0, bits = 0;
    bool isFloat = false;
    std::uint64_t dataAt = 0;
    std::size_t frames = 0; // whole frames only
};

// Lets a failed check note its reason and return in one statement; why may be null. The texts
// start with a verb, to follow the file's name.
std::optional<WavLayout> Refuse(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
    return std::nullopt;
}

// Up to `size` bytes of the file from `at` on; fewer past its end or where
// it cannot be read.
using ReadBytes = std::function<std::string(std::uint64_t at, std::size_t size)>;

// Walks the chunks by their headers: of the sound only its place is noted.
std::optional<WavLayout> Layout(const ReadBytes& read, std::uint64_t fileSize, std::string* why)
{
    const std::string riff = read(0, 12);
    if (riff.size() < 12 || riff.substr(0, 4) != "RIFF" || riff.substr(8, 4) != "WAVE")
        return Refuse(why, "is not a WAV file");
    WavLayout out;
    bool haveFormat = false;
    std::size_t blockAlign = 0;
    // Chunk sizes have 32 bits and at has 64, so the sums below cannot wrap. Each pass moves on by
    // at least the 8 header bytes, so the walk ends.
    for (std::uint64_t at = 12; at + 8 <= fileSize;) {
        const std::string header = read(at, 8);
        if (header.size() < 8)
            break;
        const std::string_view id = std::string_view(header).substr(0, 4);
        const std::uint64_t size = U32(header, 4);
        const std::uint64_t body = at + 8;
        const std::uint64_t available = fileSize - body;
        if (id == "fmt ") {
            if (size < 16 || size > available)
                return Refuse(why, "is a damaged WAV file: its format is cut short");
            // 40 bytes are enough even for the extensible form; any further ones are not needed.
            const std::string b = read(body, std::size_t(std::min<std::uint64_t>(size, 40)));
            if (b.size() < 16)
                return Refuse(why, "is a damaged WAV file: its format is cut short");
            std::uint16_t tag = U16(b, 0);
            out.channels = U16(b, 2);
            // A rate too large for an int turns negative and is refused by the range check below.
            out.sampleRate = int(U32(b, 4));
            blockAlign = U16(b, 12);
            out.bits = U16(b, 14);
            if (tag == kFormatExtensible) {
                if (b.size() < 40)
                    return Refuse(why, "is a damaged WAV file: its format is cut short");
                // In the extensible form the real coding is in the first two bytes of the
                // subformat at offset 24.
                tag = U16(b, 24);
            }
            out.isFloat = tag == kFormatFloat;
            const bool validInt =
                tag == kFormatPcm && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32);
            const bool validFloat = out.isFloat && out.bits == 32;
            if (!validInt && !validFloat)
                return Refuse(why, "holds sound in a coding this program does not play (it plays PCM of 8, 16, 24 or "
                                   "32 bits and 32-bit float)");
            if (out.channels < 1 || out.channels > kMaxChannels)
                return Refuse(why, "has " + std::to_string(out.channels) + " channels (this program plays 1 to " +
                                       std::to_string(kMaxChannels) + ")");
            if (out.sampleRate < kMinRate || out.sampleRate > kMaxRate)
                return Refuse(why, "has " + std::to_string(out.sampleRate) +
                                       " samples a second (this program plays " + std::to_string(kMinRate) + " to " +
                                       std::to_string(kMaxRate) + ")");
            // Stereo of 16 bits must give 2 x 2 = 4. As channels and bits have been checked, this
            // also keeps blockAlign from being 0 when the data size is divided by it.
            if (blockAlign != std::size_t(out.channels) * std::size_t(out.bits / 8))
                return Refuse(why, "is a damaged WAV file: its frame size does not match its format");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Refuse(why, "is a damaged WAV file: its sound comes before its format");
            // A recording cut short keeps what arrived.
            out.frames = std::size_t(std::min(size, available) / blockAlign);
            if (out.frames == 0)
                return Refuse(why, "holds no sound");
            out.dataAt = body;
            return out;
        }
        // Chunks are padded to an even length: one of 5 bytes is followed by a filler byte, so the
        // next header is 6 bytes after its body starts.
        at = body + size + (size & 1); // past the end: the loop ends
    }
    return Refuse(why, haveFormat ? "is a damaged WAV file: it holds no sound data"
                                  : "is a damaged WAV file: it has no format");
}

// The file opened for reading; -1, with why, when it cannot be.
int OpenSoundFile(const std::string& path, std::string& why)
{
    const auto failed = [&why](const char* what, int e) {
        why = e == 0 ? std::string(what) : std::string(what) + ": " + std::strerror(e);
        return -1;
    };
    struct stat st {};
    // Asked before opening, so that a missing file, an unreachable one and a folder each get their
    // own message.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (path.empty() || errno == ENOENT) {
            why = "does not exist";
            return -1;
        }
        return failed("cannot be reached", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a file";
        return -1;
    }
    // Not blocking on a name that has become a pipe since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed("cannot be read", errno);
    // Checks the file actually opened, as the name may have come to mean something else since the
    // first look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "is not a file";
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<WavStream> WavStream::Open(const std::string& path, std::string* why)
{
    std::string problem;
    const int fd = OpenSoundFile(path, problem);
    if (fd < 0) {
        if (why)
            *why = problem;
        return nullptr;
    }
    std::unique_ptr<WavStream> stream(new WavStream);
    // The stream owns the descriptor from here on, so a refusal in Finish closes it through the
    // destructor.
    stream->fd_ = fd;
    struct stat st {};
    ::fstat(fd, &st);
    return Finish(std::move(stream), std::uint64_t(st.st_size), why);
}

std::unique_ptr<WavStream> WavStream::FromBytes(std::string bytes, std::string* why)
{
    std::unique_ptr<WavStream> stream(new WavStream);
    stream->memory_ = std::move(bytes);
    // Taken before the call, which moves the stream away.
    const std::uint64_t size = stream->memory_.size();
    return Finish(std::move(stream), size, why);
}

std::unique_ptr<WavStream> WavStream::Finish(std::unique_ptr<WavStream> stream, std::uint64_t fileSize,
                                             std::string* why)
{
    WavStream& s = *stream;
    const auto layout = Layout(
        [&s](std::uint64_t at, std::size_t size) {
            std::string bytes(size, '\0');
            // Cut to what arrived, as Layout tells a short read by the string's length.
            bytes.resize(s.ReadAt(at, size, bytes.data()));
            return bytes;
        },
        fileSize, why);
    if (!layout)
        return nullptr;
    s.sampleRate_ = layout->sampleRate;
    s.channels_ = layout->channels;
    s.bits_ = layout->bits;
    s.isFloat_ = layout->isFloat;
    s.dataAt_ = layout->dataAt;
    s.frames_ = layout->frames;
    return stream;
}

WavStream::~WavStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Returns how many bytes were read, fewer than size at the end or on an error. A negative fd_
// means that the sound is in memory_.
std::size_t WavStream::ReadAt(std::uint64_t at, std::size_t size, char* into)
{
    if (fd_ < 0) {
        if (at >= memory_.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(size, memory_.size() - std::size_t(at));
        std::memcpy(into, memory_.data() + at, n);
        return n;
    }
    std::size_t done = 0;
    while (done < size) {
        // pread may give less than asked without being at the end, so the loop goes on until it
        // returns 0 or fails. An interrupted call is tried again.
        const ssize_t n = ::pread(fd_, into + done, size - done, off_t(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// Appends to out and returns the frames added, which may be fewer than count. WavPlayback fills
// the difference with silence.
std::size_t WavStream::Read(std::size_t from, std::size_t count, std::vector<float>& out)
{
    const std::size_t bytesPerSample = std::size_t(bits_ / 8);
    const std::size_t frameBytes = bytesPerSample * std::size_t(channels_);
    // 16384 frames for 16-bit stereo. buffer_ thus stays small however many frames are asked for.
    const std::size_t stretch = std::max<std::size_t>(1, kStretchBytes / frameBytes);
    std::size_t done = 0;
    while (done < count && from + done < frames_) {
        const std::size_t n = std::min({stretch, count - done, frames_ - (from + done)});
        buffer_.resize(n * frameBytes);
        // The division drops a frame that arrived only in part.
        const std::size_t arrived =
            ReadAt(dataAt_ + std::uint64_t(from + done) * frameBytes, buffer_.size(), buffer_.data()) / frameBytes;
        const std::size_t samples = arrived * std::size_t(channels_);
        for (std::size_t i = 0; i < samples; ++i)
            out.push_back(Sample(buffer_.data() + i * bytesPerSample, bits_, isFloat_));
        done += arrived;
        // Asking again would meet the same end or error.
        if (arrived < n)
            break;
    }
    return done;
}

std::optional<WavAudio> ParseWav(std::string_view bytes)
{
    const auto stream = WavStream::FromBytes(std::string(bytes));
    if (!stream)
        return std::nullopt;
    WavAudio out;
    out.sampleRate = stream->sampleRate();
    out.channels = stream->channels();
    out.samples.reserve(stream->frames() * std::size_t(stream->channels()));
    // Should fewer frames arrive than the header promised, samples is simply shorter.
    stream->Read(0, stream->frames(), out.samples);
    return out;
}

// An empty result means the file opened and its format is one that can be played. The stream is
// closed again at once.
std::string SoundFileProblem(const std::string& path)
{
    std::string problem;
    WavStream::Open(path, &problem);
    return problem;
}

} // namespace stagora::bandtrap
