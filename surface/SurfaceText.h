#pragma once
// Text drawn with a font onto a 4-byte layer surface. The text is laid out
// (line feeds and breaks with "-" where a line overflows the box) as white on
// black coverage, which then blends the text colour over the surface pixels.
// Fonts are found by face name through fontconfig (a missing face gives the
// closest match) and drawn with FreeType, 8-bit antialiased, at 96 pixels per
// inch. Text bytes are Windows-1252.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSurfaceData;
class CSurfaceUndoRedo;

class CSurfaceText {
public:
    // The logical font record: height > 0 a cell height (ascent + descent),
    // < 0 a character height, in pixels.
    struct LogFont {
        static constexpr int kFaceSize = 32;
        int32_t height = 0;
        int32_t weight = 400;
        uint8_t italic = 0;
        uint8_t underline = 0;
        uint8_t strikeOut = 0;
        uint8_t charSet = 1;
        char faceName[kFaceSize] = {};
    };
    enum Align : uint8_t { kCentre = 1, kLeft = 2, kRight = 8 };
    static constexpr int kLogPixelsY = 96;

    explicit CSurfaceText(CSurfaceUndoRedo* history);
    ~CSurfaceText();
    CSurfaceText(const CSurfaceText&) = delete;
    CSurfaceText& operator=(const CSurfaceText&) = delete;

    // The arguments of a logical font followed by a resolution; height becomes
    // -MulDiv(height, resolution, 96). Width, escapement, orientation, character
    // set, precisions, quality and pitch are ignored; a longer face name is cut.
    void SetFont(int height, int width, int escapement, int orientation, int weight, int italic, int underline,
                 int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
                 const char* faceName, int resolution);
    void SetAlignment(uint8_t align) { alignment_ = align; }
    // Colours 0xAARRGGBB.
    void SetTextColor(uint32_t colour) { textColour_ = colour; }
    // The alpha byte becomes opacity x 255 / 100 (opacity 0 ... 100).
    void SetBackColor(uint32_t colour, int opacity);
    // box: x1, y1, x2, y2, width, height; x1, y1 place it on the surface. fill 1
    // writes the back colour over the box first. Before any SetFont the default
    // font is used.
    void DrawText(const char* text, const int32_t box[6], CSurfaceData** slot, int fill);

    const LogFont* GetFont() const { return font_.get(); }
    uint32_t GetTextColor() const { return textColour_; }
    uint32_t GetBackColor() const { return backColour_; }
    uint8_t GetAlignment() const { return alignment_; }
    CSurfaceUndoRedo* GetHistory() const { return history_; }

    // Pixel width of a Windows-1252 byte and the line height in the current font (0 when no face loads).
    int CharWidth(uint8_t c);
    int TextHeight();

private:
    struct Face;
    bool LoadFace();

    CSurfaceUndoRedo* history_;
    std::unique_ptr<LogFont> font_;
    uint32_t textColour_ = 0;
    uint32_t backColour_ = 0;
    uint8_t alignment_ = 0;  // anything but centre and right draws left
    std::unique_ptr<Face> face_;
};
