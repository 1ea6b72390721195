#pragma once
// The brush tool of a layer surface. It works on the layer's history; the
// mask link is the owning surface's (null in this program).
class CSurface;
class CSurfaceUndoRedo;

class CSurfaceBrush {
public:
    CSurfaceBrush(CSurfaceUndoRedo* history, CSurface** maskLink) : history_(history), maskLink_(maskLink) {}
    CSurfaceBrush(const CSurfaceBrush&) = delete;
    CSurfaceBrush& operator=(const CSurfaceBrush&) = delete;

    CSurfaceUndoRedo* GetHistory() const { return history_; }
    CSurface** GetMaskLink() const { return maskLink_; }

private:
    CSurfaceUndoRedo* history_;
    CSurface** maskLink_;
};
