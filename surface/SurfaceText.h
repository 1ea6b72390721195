#pragma once
// The text tool of a layer surface: renders text into the layer's current pixels.
class CSurfaceUndoRedo;

class CSurfaceText {
public:
    explicit CSurfaceText(CSurfaceUndoRedo* history) : history_(history) {}
    CSurfaceText(const CSurfaceText&) = delete;
    CSurfaceText& operator=(const CSurfaceText&) = delete;

    CSurfaceUndoRedo* GetHistory() const { return history_; }

private:
    CSurfaceUndoRedo* history_;
};
