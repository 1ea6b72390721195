#pragma once
// The four-corner transform engine the compositor draws free-transformed layers with.
class CSurfaceTransform2D {
public:
    CSurfaceTransform2D() = default;
};
