// Project lifecycle: new project, new project from an image file, load and
// close, the project thumbnail, the thumbnail preview and probe of a project
// file, the measurement unit.
#include <algorithm>
#include <cstring>
#include <memory>

#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "surface/Surface.h"

namespace {
// Longest side, in pixels, of the raster size a new project works with.
constexpr int kWorkingLimit = 8192;
}

// Returns 1, 0 for a size below one pixel, or a memory error if the background cannot be made. The
// size is tested before the open project is closed.
int CMireloZUV::NuovoPrj(int width, int height, int dpi, int bleed, int pages, uint8_t unit, int makeBackground) {
    if (width < 1 || height < 1) return 0;  // nothing to make; the open project stays
    s_MireloArtProject& p = m_Project;
    ClosePrj();
    p.width = width;
    p.height = height;
    p.dpi = dpi;
    p.bleed = bleed;
    p.pages = pages;
    p.unit = static_cast<int8_t>(unit);
    // The project keeps the requested size; the working size starts equal and is reduced below if
    // a side is over the limit.
    p.workWidth = width;
    p.workHeight = height;
    p.workDpi = dpi;
    m_Layers = std::make_unique<cList<s_MireloLayer*>>();
    m_CurrentLayer = nullptr;
    m_LayerCounter = 0;
    m_BalloonCounter = 0;

    // The longer side becomes 8192 and the other follows the aspect ratio: 10000 x 5000 works at
    // 8192 x 4096. A very thin project keeps at least one pixel.
    if (p.workWidth > kWorkingLimit || p.workHeight > kWorkingLimit) {
        const float a = static_cast<float>(p.workWidth) / static_cast<float>(p.workHeight);
        if (p.workWidth > p.workHeight) {
            p.workWidth = kWorkingLimit;
            p.workHeight = std::max(static_cast<int>(kWorkingLimit / static_cast<long double>(a)), 1);
        } else {
            p.workHeight = kWorkingLimit;
            p.workWidth = std::max(static_cast<int>(kWorkingLimit * static_cast<long double>(a)), 1);
        }
        // Inches of the created width; below one inch the resolution scales with the width.
        const int inches = dpi > 0 ? width / dpi : 0;
        // At 300 dpi a width of 10000 counts as 33 inches, so the working resolution is 8192 / 33
        // = 248. A width of 200 is under an inch; reduced to 163 it gives 300 * 163 / 200 = 244.
        p.workDpi = inches > 0 ? p.workWidth / inches
                               : static_cast<int>(static_cast<long long>(dpi) * p.workWidth / width);
    }

    m_ViewRect1 = {};
    m_ViewRect2 = {};
    m_BrushShown = m_BrushRed = m_BrushGreen = m_BrushCloneView = 0;
    m_BrushPoint = {};
    m_CloneOffset = {};
    m_Modified = 0;
    p.paperScale = 0.5;
    p.paperOpacity = 100;

    if (makeBackground) {
        CSurfaceData* raster = nullptr;
        try {
            raster = new CSurfaceData(p.workWidth, p.workHeight, 4);
        } catch (int) {
            return fmt::kNoMemory;
        }
        // Opaque white, unlike the transparent raster of an inserted empty layer.
        raster->Fill(255, 255, 255, 255);
        s_MireloLayer* layer = NewLayer();
        m_Layers->Append(layer);
        m_CurrentLayer = layer;
        layer->surface->GetHistory()->Push(raster);
        // The name does not use the layer counter, so the next inserted layer is "Layer 1".
        layer->name = "Background";
        SnapshotLayer(layer);
        MakeLayerPreview(layer);
        SetLayerCompositeEngine(layer, 0);
        layer->previewRect.left = -1;
        SetDefaultPreviewRect(layer, p.workWidth, p.workHeight);
    }
    m_Design.selectedPage = -1;
    return 1;
}

// Reads the file twice: here for its size, then in LayerInsert for the layer. The block frees the
// first raster before the second read, so the two are not held together.
int CMireloZUV::NuovoPrjFromFile(const char* path, int dpi) {
    if (!path) return fmt::kOpenFailed;
    int status;
    int W = 0, H = 0;
    {
        CFileFormat format;
        CSurfaceData* loaded = nullptr;
        status = format.Load(&loaded, path, nullptr, nullptr, 0);
        // Set for an image that did load but whose JPEG data was damaged; other formats leave it
        // false.
        m_OpenedDamaged = status == 1 && format.GetJpeg() && format.GetJpeg()->LastDecodeDamaged();
        std::unique_ptr<CSurfaceData> owned(loaded);
        if (status == 1 && !owned) status = fmt::kReadFailed;
        if (status == 1) {
            W = owned->GetWidth();
            H = owned->GetHeight();
        }
    }
    m_Design.selectedPage = -1;
    if (status != 1) return status;  // the open project stays as it was
    // The same factor that LayerInsert applies, so the project gets the size of the reduced layer.
    const float f = PhotoShrinkFactor(W, H);
    if (f < 1.0f) {
        W = static_cast<int>(static_cast<long double>(W) * f);
        H = static_cast<int>(static_cast<long double>(H) * f);
    }
    // No background is made: the image becomes the project's one layer.
    status = NuovoPrj(std::max(W, 1), std::max(H, 1), dpi, 0, 1, 2, 0);
    if (status != 1) return status;
    status = LayerInsert(path);
    m_Design.selectedPage = -1;
    return status;
}

// The open project is closed first, even for a null path, so after a failure an empty project
// remains. Closing also provides the empty list that the loader fills.
int CMireloZUV::LoadPrj(const char* path) {
    ClosePrj();
    if (!path) return 0;
    CMireloArtLoadSaveProject file(&m_Project, m_Layers.get());
    const int status = file.Load(path);
    if (status != 1) {
        ClosePrj();  // no half project stands under the failure
        m_Design.selectedPage = -1;
        return status;
    }
    // Set on success alone; the layers and what is rebuilt from them below do not exist before the
    // load.
    m_CurrentLayer = m_Layers->First();
    RebuildPreviews();
    ReapplyCompositeEngines();
    RefreshTextFonts();
    m_Design.selectedPage = -1;
    return status;
}

// Leaves m_CurrentLayer untouched, so a caller has to clear it, as ClosePrj does.
void CMireloZUV::FreeAllLayers() {
    if (m_Layers) DeleteItems(*m_Layers);
}

// Frees the layers and then clears what could still name them: the current layer, the clone source
// and the undo records. The project's size and resolution fields keep their values.
void CMireloZUV::ClosePrj() {
    FreeAllLayers();
    // A fresh list rather than null, so callers can append straight after closing.
    m_Layers = std::make_unique<cList<s_MireloLayer*>>();
    m_CurrentLayer = nullptr;
    m_LayerCounter = 0;
    m_EnumStarted = false;
    if (m_Project.guides.list) DeleteItems(*m_Project.guides.list);
    // Cleared with the guides, since it would name one that is gone.
    m_Project.guides.selected = nullptr;
    m_Display.reset();
    if (m_Project.paper) {
        m_Project.paper.reset();
        m_Project.paperScale = 0.5;
        m_Project.paperOpacity = 100;
    }
    m_Project.cloneSource = nullptr;
    m_Modified = 0;
    if (m_UndoRedo) m_UndoRedo->Reset();
}

// The old thumbnail goes first, so a project or box without a size leaves null. The longer project
// side fills its side of the box and the other follows the aspect: 4000 x 2000 in a box of 200 x
// 200 gives 200 x 100.
void CMireloZUV::MakePrjThumb(std::unique_ptr<CSurfaceData>& thumb, int boxWidth, int boxHeight) {
    thumb.reset();
    const int W = m_Project.workWidth, H = m_Project.workHeight;
    if (W < 1 || H < 1 || boxWidth < 1 || boxHeight < 1) return;
    int tw, th;
    if (W < H) {
        // The product is formed in 64 bits, as a box side times a project side may exceed an int.
        tw = static_cast<int>(static_cast<long long>(boxHeight) * W / H);
        th = boxHeight;
    } else {
        tw = boxWidth;
        th = static_cast<int>(static_cast<long long>(boxWidth) * H / W);
    }
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    thumb = std::make_unique<CSurfaceData>(tw, th, 4);
    RenderProject(0, thumb, tw, th, s_Rect6{0, 0, W, H, W, H}, nullptr, 0, 1);
}

void CMireloZUV::GetPrjThumbPreview(const char* path, Bitmap32* target, int width, int height, uint32_t background) {
    if (!path || !target) return;
    // The probe reads into records of its own: the open project stays untouched.
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* loaded = nullptr;
    file.LoadThumb(path, &loaded);
    std::unique_ptr<CSurfaceData> thumb(loaded);
    if (!thumb || thumb->GetWidth() < 1 || thumb->GetHeight() < 1) return;
    // The longer side of the thumbnail is scaled to the larger of width and height, up or down:
    // 256 x 128 for a target of 64 x 64 has x = 0.25 and becomes 64 x 32. Adding 0.5 rounds to the
    // nearest pixel.
    const double x = static_cast<double>(std::max(width, height)) / std::max(thumb->GetWidth(), thumb->GetHeight());
    const int w = std::max(static_cast<int>(thumb->GetWidth() * x + 0.5), 1);
    const int h = std::max(static_cast<int>(thumb->GetHeight() * x + 0.5), 1);
    // The resizer wants the address of a pointer; a plain copy serves, and the owner above still
    // frees the raster.
    CSurfaceData* slot = thumb.get();
    std::unique_ptr<CSurfaceData> small(m_Resize->Resize(CSurfaceResize::kNearest, &slot, w, h));
    if (!small) return;
    uint8_t colour[4];
    // Takes the four colour bytes in the order they have in memory.
    std::memcpy(colour, &background, 4);
    CSurfaceData* smallSlot = small.get();
    SurfaceToBitmap(&smallSlot, 0, 0, w, h, 0, 0, target, colour);
}

// Reads a project file's data without opening it: s1 is the path, s2 receives the thumbnail and s3
// to s8 receive six ints. Any output may be null. A null path returns 0 and writes nothing.
int CMireloZUV::GetPrjInfo(void* s1, void* s2, void* s3, void* s4, void* s5, void* s6, void* s7, void* s8) {
    const char* path = static_cast<const char*>(s1);
    if (!path) return 0;
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* thumb = nullptr;
    int values[6] = {};
    // A null output is pointed at a local value, so the loader gets six valid addresses.
    auto slot = [&values](void* p, int i) { return p ? static_cast<int*>(p) : &values[i]; };
    const int status = file.LoadInfo(path, &thumb, slot(s3, 0), slot(s4, 1), slot(s5, 2), slot(s6, 3),
                                     slot(s7, 4), slot(s8, 5));
    if (s2)
        *static_cast<CSurfaceData**>(s2) = thumb;  // the caller's from now on
    else
        delete thumb;
    return status;
}

// Changes the stored unit alone; the size and the resolution are not converted.
void CMireloZUV::UnitChange(uint8_t unit) { m_Project.unit = static_cast<int8_t>(unit); }
