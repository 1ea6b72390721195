/*
 * Provides what the filters are built on: a list of controls with their start values, the working
 * rectangle, the cancel test and an HSV conversion. Adding a slider or colour appends a control to
 * the option block and stores its start value in the matching slot. UsableRect checks that two
 * surfaces match and clips the rectangle to them, and Cancelled reports progress and marks the
 * destination when the user stops. The base Apply methods do nothing, so a filter works through
 * its overrides; CFilter_Nessuno just copies.
 */
#include "filters/framework/FilterTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void CopyFixedText(char* field, int size, std::string_view text) {
    if (size <= 0) return;
    // One byte is kept for the terminator and the rest of the field is zeroed, so no old text
    // remains: abcdef in a field of 5 is stored as abcd.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, static_cast<size_t>(size) - n);
}

// ---- parameter block -------------------------------------------------------

s_FiltriOption::~s_FiltriOption() { ClearControls(); }

void s_FiltriOption::ClearControls() {
    cFilterControl* c = first;
    while (c) {
        // Read before the delete, since the link is gone afterwards.
        cFilterControl* next = c->next;
        delete c;
        c = next;
    }
    first = last = nullptr;
    count = 0;
}

void s_FiltriOption::Append(std::unique_ptr<cFilterControl> control) {
    // The list owns the control from here on, and ClearControls deletes it.
    cFilterControl* c = control.release();
    c->next = nullptr;
    if (!first)
        first = c;
    else
        last->next = c;
    last = c;
    ++count;
}

// ---- working rectangle -----------------------------------------------------

FilterRect FilterRect::ClippedTo(int width, int height) const {
    FilterRect r = *this;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    // A rectangle beyond the surface becomes empty, not negative: left = 120 on a width of 100
    // ends with right = 120 and width 0.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void FilterRect::Store(int* rect) const {
    // rect needs room for six values; the last two are derived from the edges.
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
    rect[4] = right - left;
    rect[5] = bottom - top;
}

FilterRect UsableRect(const CSurfaceData* src, const CSurfaceData* dst, const int* rect, int depth) {
    if (!src || !dst || !rect) return {};
    if (src->width != dst->width || src->height != dst->height || src->depth != depth || dst->depth != depth)
        return {};
    return FilterRect::From(rect).ClippedTo(src->width, src->height);
}

// ---- filter base -----------------------------------------------------------

CFilterTemplate::CFilterTemplate(CProgressBarFilter* progressBar) : progress(progressBar) {}

void CFilterTemplate::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void CFilterTemplate::Apply8(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void CFilterTemplate::SetVersion(std::string_view text) { CopyFixedText(version, kVersionSize, text); }

s_FiltroSlider& CFilterTemplate::AddSlider(std::string_view key, int index, int minimum, int maximum, int def) {
    index = std::clamp(index, 0, s_FiltriParam::kSlots - 1);
    auto slider = std::make_unique<s_FiltroSlider>();
    slider->valueIndex = static_cast<uint8_t>(index);
    slider->minimum = minimum;
    slider->maximum = maximum;
    slider->defaultValue = def;
    CopyFixedText(slider->key, cFilterControl::kKeySize, key);
    // Taken before the move; only ownership changes, so the reference stays valid while the
    // control is in the list.
    s_FiltroSlider& ref = *slider;
    option.Append(std::move(slider));
    option.values.value[index] = def;
    return ref;
}

s_FiltroColorRGB& CFilterTemplate::AddColour(std::string_view key, int index, s_FilterColour start) {
    index = std::clamp(index, 0, s_FiltriParam::kSlots - 1);
    auto control = std::make_unique<s_FiltroColorRGB>();
    control->colourIndex = static_cast<uint8_t>(index);
    control->start = start;
    CopyFixedText(control->key, cFilterControl::kKeySize, key);
    s_FiltroColorRGB& ref = *control;
    option.Append(std::move(control));
    option.values.colour[index] = start;
    return ref;
}

bool CFilterTemplate::Cancelled(CSurfaceData* dst, int done, int total) const {
    // Without a progress object nothing is cancelled. After true the caller has to return by
    // itself, as the flag only marks the surface.
    if (progress && progress->Step(done, total) == 1) {
        dst->aborted = 1;
        return true;
    }
    return false;
}

namespace {

// channel x 255 truncated toward zero, kept inside a byte.
uint8_t ChannelByte(float c) {
    const float v = c * 255.0f;
    // Written as a negated test so that NaN also gives 0; converting NaN to a byte is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

s_Pixel CFilterTemplate::HsvToRgb(float h, float s, float v) {
    float red, green, blue;
    if (s == 0.0f) {
        // Hue undefined (negative): grey; a defined hue without saturation: black.
        red = green = blue = (h < 0.0f) ? v : 0.0f;
    } else {
        if (h == 360.0f) h = 0.0f;
        const float f = h * (1.0f / 60.0f);
        const float fl = std::floor(f);
        // Sectors outside 0 ... 5 (also NaN and huge hues) count as sector 0.
        const int i = (fl >= 0.0f && fl <= 5.0f) ? static_cast<int>(fl) : 0;
        // An infinite or NaN hue gets the fraction 0, as f - fl would be NaN and spread to the
        // channels.
        const float r = (fl >= -2147483648.0f && fl < 2147483648.0f) ? f - fl : 0.0f;
        const float p = v * (1.0f - s);
        // Hue 90 gives f = 1.5, sector 1 and r = 0.5; at full s and v, q is 0.5 and the result is
        // red 127, green 255, blue 0.
        const float q = v * (1.0f - s * r);
        const float t = v * (1.0f - (1.0f - r) * s);
        switch (i) {
            case 1: red = q, green = v, blue = p; break;
            case 2: red = p, green = v, blue = t; break;
            case 3: red = p, green = q, blue = v; break;
            case 4: red = t, green = p, blue = v; break;
            case 5: red = v, green = p, blue = q; break;
            default: red = v, green = t, blue = p; break;
        }
    }
    return {ChannelByte(blue), ChannelByte(green), ChannelByte(red), 0};
}

// ---- id 0 ------------------------------------------------------------------

CFilter_Nessuno::CFilter_Nessuno(CProgressBarFilter* progressBar) : CFilterTemplate(progressBar) {
    SetVersion("01.05.00");
    option.id = 0;
}

void CFilter_Nessuno::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int*) {
    // A surface is not copied onto itself, and a mismatch in size or depth leaves dst unchanged.
    if (!src || !dst || src == dst) return;
    if (src->width != dst->width || src->height != dst->height || src->depth != dst->depth) return;
    dst->CopyPixels(src);
}
