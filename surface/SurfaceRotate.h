#pragma once
// Rotation of a surface by an angle in degrees; a positive angle turns the
// picture anticlockwise on screen. Kind 0: nearest neighbour in one pass.
// Kind 1: quarter or half turn, then three blending shears, with progress and
// cancel. A 1-byte surface gives a 1-byte result, a 4-byte one a 4-byte result.
#include <cstdint>
#include <memory>

class CSurfaceData;
class CProgressBarFilter;

class CSurfaceRotateEngine {
public:
    CSurfaceRotateEngine();
    ~CSurfaceRotateEngine();
    CSurfaceRotateEngine(const CSurfaceRotateEngine&) = delete;
    CSurfaceRotateEngine& operator=(const CSurfaceRotateEngine&) = delete;

    // Angle 0 (or not finite): a copy. Otherwise shows the progress bar for RotateAny.
    CSurfaceData* Rotate(CSurfaceData** src, float angle);
    CSurfaceData* RotateAny(const CSurfaceData* src, float angle);

    // Quarter and half turns; a cancelled turn comes back partly filled and aborted.
    CSurfaceData* TurnAnticlockwise(const CSurfaceData* src);
    CSurfaceData* TurnClockwise(const CSurfaceData* src);
    CSurfaceData* TurnHalf(const CSurfaceData* src);
    // -45 < angle <= 45, angle != 0.
    CSurfaceData* RotateByShears(const CSurfaceData* src, float angle);

    // B, G, R, A of the uncovered area: white, fully transparent.
    static constexpr uint8_t kBackground[4] = {255, 255, 255, 0};

private:
    CSurfaceData* Turn(const CSurfaceData* src, int kind);

    std::unique_ptr<CProgressBarFilter> progress_;
};

class CSurfaceRotateEngineFast {
public:
    // Uncovered pixels stay zero. No progress, no cancel.
    CSurfaceData* Rotate(CSurfaceData** src, double angle);
};

class CSurfaceRotate {
public:
    // A new surface owned by the caller (it may carry the aborted flag), or
    // null for a kind other than 0 and 1 or an empty slot.
    CSurfaceData* RotateAngle(uint8_t kind, CSurfaceData** src, float angle);
};
