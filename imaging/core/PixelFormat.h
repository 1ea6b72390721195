#pragma once
// Colour-model planes of a 4-byte surface: HSV (3 floats a pixel), HLS
// (3 doubles a pixel) and luma (1 byte a pixel). A plane holds nothing until
// Create; callers convert a rectangle in (FromSurface), work on the plane and,
// for HSV and HLS, convert it back (ToSurface). Rectangles are left, top,
// right, bottom with right and bottom excluded; they are clipped to the surface.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/core/MemManager.h"
#include "imaging/core/RowStoreRef.h"

float Max2f(float a, float b);
float Min2f(float a, float b);
double Max2d(double a, double b);
double Min2d(double a, double b);
float Max3f(float a, float b, float c);
float Min3f(float a, float b, float c);
double Max3d(double a, double b, double c);
double Min3d(double a, double b, double c);

// H in degrees 0 ... 360 (-1 for grey), S and V 0 ... 1.
struct s_HSV {
    float h = 0, s = 0, v = 0;
};
// H as a fraction of the circle 0 ... 1, L and S 0 ... 1.
struct s_HLS {
    double h = 0, l = 0, s = 0;
};

class CPixelFormat {
public:
    CPixelFormat(int width, int height, int stride, RowStoreRef rows)
        : width(width), height(height), stride(stride), rows(rows) {}

    int width;
    int height;
    int stride;
    RowStoreRef rows;

protected:
    // The rectangle clipped to the surface; false when nothing is left.
    bool ClipRect(int& left, int& top, int& right, int& bottom) const;
    uint8_t* SurfaceRow(int y) const { return (*rows)->Row(y); }
    // Makes `plane` with rowBytes a row unless it exists; false when it cannot be made.
    bool MakePlane(std::unique_ptr<CMemManager>& plane, int rowBytes) const;
};

class CPixelFormatHSV : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;

    // Makes the plane (all zero) unless it exists; false when it cannot be made.
    bool Create() { return MakePlane(plane, stride * 12); }
    void Release() { plane.reset(); }
    bool HasPlane() const { return plane != nullptr; }

    void FromSurface(int left, int top, int right, int bottom);
    // Writes B, G, R of the rectangle from the plane; alpha is kept.
    void ToSurface(int left, int top, int right, int bottom);
    // Multiplies every entry of the rectangle, then clamps H to -1 ... 360, S and V to 0 ... 1.
    void Scale(float fh, float fs, float fv, int left, int top, int right, int bottom);

    // Needs the plane. Entry x of row y; the entries of a row follow each other.
    float* RowPtr(int y) const { return reinterpret_cast<float*>(plane->Row(y)); }
    float* PixelPtr(int x, int y) const { return RowPtr(y) + 3 * static_cast<ptrdiff_t>(x); }

    // Single pixels straight from and to the surface (no plane needed).
    s_HSV GetPixelHSV(int x, int y) const;
    // Writes B, G, R of pixel (x, y) and returns its four bytes B, G, R, A.
    uint32_t SetPixelHSV(int x, int y, const s_HSV& hsv) const;

    static s_HSV FromRGB(uint8_t r, uint8_t g, uint8_t b);
    // Writes B, G, R of one pixel.
    static void ToRGB(const s_HSV& hsv, uint8_t* bgr);

    std::unique_ptr<CMemManager> plane;
};

class CPixelFormatHLS : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;

    bool Create() { return MakePlane(plane, stride * 24); }
    void Release() { plane.reset(); }
    bool HasPlane() const { return plane != nullptr; }

    void FromSurface(int left, int top, int right, int bottom);
    void ToSurface(int left, int top, int right, int bottom);

    double* RowPtr(int y) const { return reinterpret_cast<double*>(plane->Row(y)); }
    double* PixelPtr(int x, int y) const { return RowPtr(y) + 3 * static_cast<ptrdiff_t>(x); }

    s_HLS GetPixelHLS(int x, int y) const;
    // A packed colour: R in bits 16-23, G in 8-15, B in 0-7.
    static s_HLS ColourToHLS(uint32_t colour);
    static s_HLS FromRGB(uint8_t r, uint8_t g, uint8_t b);
    static void ToRGB(const s_HLS& hls, uint8_t* bgr);
    // h in sixths of the circle.
    static double HueToValue(double m1, double m2, double h);

    std::unique_ptr<CMemManager> plane;
};

class CPixelFormatIntensity : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;

    bool Create() { return MakePlane(plane, stride); }
    void Release() { plane.reset(); }
    bool HasPlane() const { return plane != nullptr; }

    // Luma (77 R + 150 G + 29 B) >> 8 of the rectangle; the rest of the plane stays.
    void FromSurface(int left, int top, int right, int bottom);

    uint8_t* RowPtr(int y) const { return plane->Row(y); }
    uint8_t* PixelPtr(int x, int y) const { return plane->Row(y) + x; }

    std::unique_ptr<CMemManager> plane;
};
