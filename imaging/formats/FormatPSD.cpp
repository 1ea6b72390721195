#include "imaging/formats/FormatPSD.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

constexpr int kGrey = 1, kRGB = 3, kCMYK = 4;
// Pixel byte (B, G, R, A order) of channels 0 ... 3, and their value when absent.
constexpr int kChannelByte[4] = {2, 1, 0, 3};
constexpr uint8_t kMissing[4] = {0, 0, 0, 255};

// Delivers the samples of one channel, raw or PackBits, into every pixel's byte.
class ChannelWriter {
public:
    ChannelWriter(CSurfaceData* s, int byteIndex, bool grey) : s_(s), byte_(byteIndex), grey_(grey) {}
    bool Full() const { return y_ >= s_->height; }
    void Put(uint8_t v) {
        if (Full()) return;
        if (!row_) row_ = s_->RowPtr(y_);
        uint8_t* p = row_ + 4 * static_cast<ptrdiff_t>(x_);
        if (grey_) {
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        } else {
            p[byte_] = v;
        }
        if (++x_ == s_->width) {
            x_ = 0;
            ++y_;
            row_ = nullptr;
        }
    }

private:
    CSurfaceData* s_;
    int byte_;
    bool grey_;
    int x_ = 0, y_ = 0;
    uint8_t* row_ = nullptr;
};

// Samples of `bytes` bytes each (1 or 2); only the first (high) byte is kept.
// Full once every byte of the channel has been taken.
class SampleSink {
public:
    SampleSink(ChannelWriter& out, const CSurfaceData* s, int bytes)
        : out_(out), bytes_(bytes), left_(uint64_t{static_cast<uint32_t>(s->width)} * s->height * bytes) {}
    bool Full() const { return left_ == 0; }
    void Byte(uint8_t b) {
        if (left_ == 0) return;
        if (phase_ == 0) out_.Put(b);
        phase_ = (phase_ + 1) % bytes_;
        --left_;
    }

private:
    ChannelWriter& out_;
    int bytes_;
    uint64_t left_;
    int phase_ = 0;
};

void ReadRaw(CFormat_PSD::Cursor& in, SampleSink& sink) {
    while (!sink.Full()) sink.Byte(CFormat_PSD::ReadByte(in));
}

// PackBits: n < 128 takes n + 1 literal bytes, n > 128 repeats one byte 257 - n
// times, 128 is ignored; runs are cut at the channel's end. Past the end of the
// file the channel is completed with zero samples.
void ReadPackBits(CFormat_PSD::Cursor& in, SampleSink& sink) {
    while (!sink.Full()) {
        if (in.Left() == 0) {
            sink.Byte(0);
            continue;
        }
        const int n = CFormat_PSD::ReadByte(in);
        if (n < 128) {
            for (int i = 0; i <= n && !sink.Full(); ++i) sink.Byte(CFormat_PSD::ReadByte(in));
        } else if (n > 128) {
            const uint8_t v = CFormat_PSD::ReadByte(in);
            for (int i = 0; i < 257 - n && !sink.Full(); ++i) sink.Byte(v);
        }
    }
}

// Stored CMYK samples are inverted ink (255 = none): R = C' K' / 255 and so on.
void CmykToRgb(CSurfaceData* s) {
    bands::Run(nullptr, 0, s->height, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* p = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x, p += 4) {
                const int k = p[3];
                p[0] = static_cast<uint8_t>(p[0] * k / 255);
                p[1] = static_cast<uint8_t>(p[1] * k / 255);
                p[2] = static_cast<uint8_t>(p[2] * k / 255);
                p[3] = 255;
            }
        }
    }, bands::Split(static_cast<long long>(s->width) * s->height));
}

}  // namespace

uint8_t CFormat_PSD::ReadByte(Cursor& in) { return in.pos < in.size ? in.data[in.pos++] : 0; }
uint16_t CFormat_PSD::ReadWord(Cursor& in) {
    const int hi = ReadByte(in);
    return static_cast<uint16_t>((hi << 8) | ReadByte(in));
}
uint32_t CFormat_PSD::ReadLong(Cursor& in) {
    const uint32_t hi = ReadWord(in);
    return (hi << 16) | ReadWord(in);
}

FileFormatResult CFormat_PSD::Load(CSurfaceData** slot, const std::string& path) {
    std::vector<uint8_t> bytes;
    const FileFormatResult rc = fmt::ReadWholeFile(path, bytes);
    if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
    Cursor in{bytes.data(), bytes.size()};
    if (in.size < 26 || std::memcmp(in.data, "8BPS", 4) != 0) return fmt::kUnsupported;
    in.pos = 4;
    if (ReadWord(in) != 1) return fmt::kUnsupported;
    in.Skip(6);
    const int channels = ReadWord(in);
    if (channels > 16) return fmt::kUnsupported;
    const uint32_t height = ReadLong(in);
    const uint32_t width = ReadLong(in);
    const int depth = ReadWord(in);
    const int mode = ReadWord(in);
    if ((depth != 8 && depth != 16) || (mode != kGrey && mode != kRGB && mode != kCMYK)) return fmt::kUnsupported;
    return ReadImage(in, slot, channels, width, height, depth, mode);
}

FileFormatResult CFormat_PSD::ReadImage(Cursor& in, CSurfaceData** slot, int channels, uint32_t width,
                                        uint32_t height, int depth, int mode) {
    for (int section = 0; section < 3; ++section) in.Skip(ReadLong(in));
    // A size the file could never fill is refused before anything is allocated
    // (PackBits packs at most 128 samples into 2 bytes).
    const uint64_t pixels = uint64_t{width} * height;
    if (pixels == 0 || pixels / 64 > in.Left() + 64) return fmt::kUnsupported;
    if (fmt::NewSurface(slot, width, height) != fmt::kOk) {
        *slot = nullptr;
        return fmt::kUnsupported;
    }
    CSurfaceData* s = *slot;
    const int compression = ReadWord(in);
    if (compression >= 2) return fmt::kUnsupported;
    const bool grey = mode == kGrey;
    const int workerChannels = grey ? 1 : 4;
    const int sampleBytes = depth / 8;
    if (compression == 1) in.Skip(uint64_t{2} * static_cast<uint64_t>(channels) * height);
    progress_.Begin();
    for (int k = 0; k < workerChannels; ++k) {
        progress_.SetProgress(k, workerChannels);
        ChannelWriter out(s, kChannelByte[k], grey);
        if (k >= channels) {
            while (!out.Full()) out.Put(grey ? 0 : kMissing[k]);
            continue;
        }
        SampleSink sink(out, s, sampleBytes);
        if (compression == 0)
            ReadRaw(in, sink);
        else
            ReadPackBits(in, sink);
    }
    if (mode == kCMYK) CmykToRgb(s);
    progress_.End();
    return fmt::kOk;
}
