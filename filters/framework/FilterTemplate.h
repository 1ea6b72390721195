#pragma once
// The base of every filter: the parameter block with its controls and values,
// the shared progress object and the two apply entries (4-byte, 1-byte).
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "imaging/core/ProgressBar.h"
#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"

// A colour parameter: bytes in pixel order.
struct s_FilterColour {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const s_FilterColour&) const = default;
};

// The values handed to every run.
struct s_FiltriParam {
    static constexpr int kSlots = 8;
    int32_t value[kSlots] = {};
    float realValue[kSlots] = {};  // no slider reads or writes these
    s_FilterColour colour[kSlots] = {};
    int32_t channels = 15;  // 15 all, 1 red, 2 green, 4 blue
};

// Channel mask bits.
inline constexpr int32_t kChannelRed = 1;
inline constexpr int32_t kChannelGreen = 2;
inline constexpr int32_t kChannelBlue = 4;
inline constexpr int32_t kChannelAll = 15;

// A parameter control of the palette; the list is owned by its s_FiltriOption.
class cFilterControl {
public:
    enum Kind : int32_t { kSlider = 0, kColour = 2 };
    static constexpr int kKeySize = 64;
    static constexpr int kLabelSize = 128;

    explicit cFilterControl(int32_t k) : kind(k) {}
    virtual ~cFilterControl() = default;
    cFilterControl(const cFilterControl&) = delete;
    cFilterControl& operator=(const cFilterControl&) = delete;

    int32_t kind;
    cFilterControl* next = nullptr;
};

class s_FiltroSlider : public cFilterControl {
public:
    s_FiltroSlider() : cFilterControl(kSlider) {}
    uint8_t valueKind = 0;  // 0 integer (value[]), else real (realValue[])
    uint8_t valueIndex = 0;
    int32_t minimum = 1;
    int32_t maximum = 100;
    int32_t defaultValue = 50;
    char key[kKeySize] = {};
    char label[kLabelSize] = {};
};

class s_FiltroColorRGB : public cFilterControl {
public:
    s_FiltroColorRGB() : cFilterControl(kColour) {}
    uint8_t valueKind = 2;
    uint8_t colourIndex = 0;
    s_FilterColour start{255, 255, 255, 255};
    char key[kKeySize] = {};
    char label[kLabelSize] = {};
};

// A filter's parameter block. Owns its controls.
struct s_FiltriOption {
    s_FiltriOption() = default;
    ~s_FiltriOption();
    s_FiltriOption(const s_FiltriOption&) = delete;
    s_FiltriOption& operator=(const s_FiltriOption&) = delete;

    // Appends a control to the list, taking ownership.
    void Append(std::unique_ptr<cFilterControl> control);
    void ClearControls();

    int16_t id = 0;
    int32_t livePreview = 0;
    int32_t channelChoice = 0;
    cFilterControl* first = nullptr;
    cFilterControl* last = nullptr;
    int32_t count = 0;
    s_FiltriParam values;
};

// The working rectangle of a run: six integers left, top, right, bottom, width,
// height (right and bottom exclusive), passed to filters as int[6].
struct FilterRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }

    static FilterRect From(const int* rect) { return {rect[0], rect[1], rect[2], rect[3]}; }
    // The rectangle cut to 0 ... width x 0 ... height; empty when nothing is left.
    FilterRect ClippedTo(int width, int height) const;
    void Store(int* rect) const;
};

// The rectangle of an apply cut to both surfaces; empty when a surface is
// missing, the two differ in size or depth, or their depth is not `depth`.
FilterRect UsableRect(const CSurfaceData* src, const CSurfaceData* dst, const int* rect, int depth);

// A 4-byte pixel B, G, R, A.
struct s_Pixel {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const s_Pixel&) const = default;
};

class CFilterTemplate {
public:
    static constexpr int kVersionSize = 64;

    explicit CFilterTemplate(CProgressBarFilter* progress);
    virtual ~CFilterTemplate() = default;
    CFilterTemplate(const CFilterTemplate&) = delete;
    CFilterTemplate& operator=(const CFilterTemplate&) = delete;

    // 4-byte surfaces. Source and destination have one geometry (the registry
    // sees to it); rect is int[6] as FilterRect describes, inside both.
    virtual void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect);
    // 1-byte surfaces; the base leaves the destination unchanged.
    virtual void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect);
    virtual void Reserved() {}

    // Hue in degrees, saturation and value 0 ... 1 to a pixel with alpha 0.
    static s_Pixel HsvToRgb(float hue, float saturation, float value);

    s_FiltriOption& Option() { return option; }
    const s_FiltriOption& Option() const { return option; }
    const char* Version() const { return version; }
    CProgressBarFilter* Progress() const { return progress; }

protected:
    void SetVersion(std::string_view text);
    // Adds a slider driving value[index] and writes its default there.
    s_FiltroSlider& AddSlider(std::string_view key, int index, int minimum, int maximum, int def);
    // Adds a colour control driving colour[index] and writes its start colour there.
    s_FiltroColorRGB& AddColour(std::string_view key, int index, s_FilterColour start);

    // Steps the bar; on Esc marks dst aborted and answers true.
    bool Cancelled(CSurfaceData* dst, int done, int total) const;
    // body(first, last) over indices first ... last - 1 in bands on the worker
    // threads (threaded false: in order on this thread), the bar stepped as
    // Cancelled(dst, stepBase + done, stepTotal) would; on Esc marks dst aborted
    // and answers false. The body writes only what its own indices own.
    template <class Body>
    bool Bands(CSurfaceData* dst, int first, int last, int stepBase, int stepTotal, bool threaded, Body&& body) const {
        if (bands::Run(progress, first, last, stepBase, stepTotal, std::forward<Body>(body), threaded)) return true;
        dst->aborted = 1;
        return false;
    }

    CProgressBarFilter* progress;
    s_FiltriOption option;
    char version[kVersionSize] = {};
    int32_t reserved = 0;
};

// Id 0: copies the whole source (every row and the resolution).
class CFilter_Nessuno : public CFilterTemplate {
public:
    explicit CFilter_Nessuno(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// The largest of three (signed).
inline int32_t MaxOf3(int32_t a, int32_t b, int32_t c) {
    const int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

// Copies text into a fixed NUL-terminated field, cutting what does not fit.
void CopyFixedText(char* field, int size, std::string_view text);
