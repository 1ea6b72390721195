// Saving the project and exporting images and PDF files.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatPDF.h"
#include "surface/Surface.h"

namespace {

// A layer name made safe as one file name component: no folder separators,
// no NUL, never "." or "..".
std::string SafeNameComponent(const std::string& name) {
    std::string out;
    for (char c : name) out.push_back(c == '/' || c == '\\' || c == '\0' ? '_' : c);
    // Only a name that is exactly one or two dots is replaced, so ".." becomes "__" while "a..b"
    // stays as it is.
    if (out == "." || out == "..") out.assign(out.size(), '_');
    return out;
}

// The quality is set on a local CFileFormat, so it lasts for this one save. The writer's status is
// returned as it is, and callers here treat 1 as success.
int SaveSurface(CSurfaceData* surface, const std::string& path, int jpegQuality) {
    CFileFormat formats;
    formats.GetJpeg()->SetQuality(jpegQuality);
    CSurfaceData* slot = surface;
    return formats.Save(&slot, path);
}

}  // namespace

// Renders the whole project at its working size. The result is null when that size is not positive
// or when RenderProject leaves the picture empty, so callers must check it.
std::unique_ptr<CSurfaceData> CMireloZUV::RenderWorkingSize(int clear) {
    const int w = m_Project.workWidth, h = m_Project.workHeight;
    if (w <= 0 || h <= 0) return nullptr;
    std::unique_ptr<CSurfaceData> picture;
    RenderProject(1, picture, w, h, s_Rect6{0, 0, w, h, w, h}, nullptr, 0, clear);
    return picture;
}

// Refreshes the thumbnail, then writes the project and returns the writer's result. Only a result
// of 1 updates the selected page's file and clears m_Modified, so a failed save still counts as
// unsaved work.
int CMireloZUV::SavePrj(const char* path) {
    if (!path) return 0;
    const int w = m_Project.workWidth, h = m_Project.workHeight;
    if (w > 0 && h > 0) {
        // The longer side becomes 512 and the other follows in whole numbers: 2000 x 1000 gives
        // 512 x 256. A very long strip would round down to 0, so each side is raised to at least 1
        // in the call.
        const int tw = w < h ? w * 512 / h : 512;
        const int th = w < h ? 512 : h * 512 / w;
        m_Project.thumbnail.reset();
        RenderProject(1, m_Project.thumbnail, std::max(tw, 1), std::max(th, 1), s_Rect6{0, 0, w, h, w, h}, nullptr,
                      0, 1);
    }
    int png = 0, jpg = 0;
    CMireloArtLoadSaveProject::ImageMode(m_Options.projectCompression, &png, &jpg);
    // The facade works on m_Project itself, so the thumbnail has to be renewed before this point
    // for Save to see the current one.
    CMireloArtLoadSaveProject facade(&m_Project, m_Layers.get());
    const int result = facade.Save(path, png, jpg);
    if (result == 1 && m_Design.selectedPage >= 0) DesignSetPageFile(m_Design.selectedPage, path);
    // The document on disk is now the one open: nothing is left to save.
    if (result == 1) m_Modified = 0;
    return result;
}

// Exports the picture at working size. The resize keeps the dimensions and yields a separate copy,
// which carries the project's dpi into the file.
int CMireloZUV::SaveImage(const char* path) {
    if (!path) return 0x10002;
    auto picture = RenderWorkingSize(1);
    if (!picture) return 0x20000;
    CSurfaceResize resize(1);
    CSurfaceData* slot = picture.get();
    std::unique_ptr<CSurfaceData> copy(resize.Resize(3, &slot, picture->GetWidth(), picture->GetHeight()));
    if (!copy) return 0x20000;
    copy->SetDpi(static_cast<float>(m_Project.dpi), static_cast<float>(m_Project.dpi));
    return SaveSurface(copy.get(), path, m_Options.jpegQuality);
}

// Writes each visible layer to its own file, named after the path given: "out/art.png" and a layer
// "Ink" give "out/art_Ink.png". The first failure ends the loop and its status is returned, with
// the files already written left in place. If no layer qualifies, the result is 0.
int CMireloZUV::SaveImagesLayers(const char* path) {
    if (!path || !m_Layers) return 0;
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() + "/" : std::string();
    const std::string ext = p.extension().string();
    const std::string base = p.stem().string() + "_";
    int status = 0;
    CSurfaceResize resize(1);
    // Layers hold pixels at the working dpi and are scaled to the project's: 300 over 150 doubles
    // a 400 x 100 layer to 800 x 200. Without a positive working dpi they keep their size.
    const long double ratio = m_Project.workDpi > 0
                                  ? static_cast<long double>(m_Project.dpi) / static_cast<long double>(m_Project.workDpi)
                                  : 1.0L;
    std::set<std::string> written;
    for (s_MireloLayer* layer : *m_Layers) {
        CSurfaceData* pixels = layer->surface ? layer->surface->GetData() : nullptr;
        // Layers deleted in the history are still in m_Layers, so they have to be passed over
        // here.
        if (!pixels || layer->deletedInHistory || !layer->visible) continue;
        const int w = static_cast<int>(pixels->GetWidth() * ratio);
        const int h = static_cast<int>(pixels->GetHeight() * ratio);
        std::unique_ptr<CSurfaceData> sized(resize.Resize(5, &pixels, std::max(w, 1), std::max(h, 1)));
        if (!sized) return 0x20000;
        sized->SetDpi(static_cast<float>(m_Project.dpi), static_cast<float>(m_Project.dpi));
        // Layers may share a name: a repeated one gets a number, so no layer's file replaces another's.
        const std::string name = SafeNameComponent(layer->name);
        std::string file = name;
        // The set holds the final names, numbers included, so a layer really called "Ink 2" is
        // respected: "Ink", "Ink 2", "Ink" end as "Ink", "Ink 2", "Ink 3".
        for (int k = 2; !written.insert(file).second; ++k) file = name + " " + std::to_string(k);
        status = SaveSurface(sized.get(), folder + base + file + ext, m_Options.jpegQuality);
        if (status != 1) break;
    }
    return status;
}

// Writes a one-page PDF with the picture at the project's full width and height. The steps run in
// file order, and the first that fails ends the export with an error code.
int CMireloZUV::SaveImagePDF(const char* path, int paper) {
    if (!path) return 0x10002;
    auto picture = RenderWorkingSize(1);
    if (!picture) return 0x20000;
    CSurfaceResize resize(1);
    CSurfaceData* slot = picture.get();
    const int w = std::max(m_Project.width, 1), h = std::max(m_Project.height, 1);
    std::unique_ptr<CSurfaceData> page(resize.Resize(3, &slot, w, h));
    if (!page) return 0x20000;
    page->SetDpi(static_cast<float>(m_Project.dpi), static_cast<float>(m_Project.dpi));
    // The page has the picture's physical size: pixels / dpi inches of 72 points.
    const double dpi = m_Project.dpi > 0 ? m_Project.dpi : 72.0;
    // For example, 1200 x 600 pixels at 300 dpi make a page of 288 x 144 points. Without a
    // positive dpi, one pixel becomes one point.
    const float pw = static_cast<float>(w / dpi * 72.0), ph = static_cast<float>(h / dpi * 72.0);
    CFormat_PDF pdf(path);
    pdf.SetDpi(72);
    pdf.SetPaper(static_cast<uint8_t>(paper), pw, ph);
    pdf.SetTitle("Mirelo Art ");
    // A file that cannot be created answers as the other writers do.
    if (pdf.WriteHeader() != 1) return pdf.IsOpen() ? 0x10004 : 0x10002;
    // WriteImage returns the name by which DrawImage refers to the picture; an empty name means
    // that it failed.
    const std::string image = pdf.WriteImage(page.get());
    if (image.empty()) return 0x10004;
    if (pdf.WritePage() != 1) return 0x10004;
    if (pdf.DrawImage(image, 0, 0, static_cast<uint32_t>(pw + 0.5f), static_cast<uint32_t>(ph + 0.5f)) != 1)
        return 0x10004;
    if (pdf.EndStream() != 1 || pdf.WritePages() != 1) return 0x10004;
    return 1;
}

// Fits the picture into width x height with its proportions kept, and never enlarges it.
int CMireloZUV::SaveImageResized(const char* path, int width, int height) {
    if (!path) return 0x10002;
    const int W = m_Project.workWidth, H = m_Project.workHeight;
    if (W <= 0 || H <= 0) return 0x20000;
    int tw = W, th = H;
    // One side below the working size is enough to shrink both. For a 2000 x 1000 picture, a 4000
    // x 500 box gives min(2, 0.5) = 0.5 and so 1000 x 500. A zero or negative side ends as a 1 x 1
    // image.
    if (width < W || height < H) {
        const double factor = std::min(static_cast<double>(width) / W, static_cast<double>(height) / H);
        tw = std::max(static_cast<int>(static_cast<long double>(W) * factor), 1);
        th = std::max(static_cast<int>(static_cast<long double>(H) * factor), 1);
    }
    auto picture = RenderWorkingSize(0);
    if (!picture) return 0x20000;
    CSurfaceResize resize(1);
    CSurfaceData* slot = picture.get();
    std::unique_ptr<CSurfaceData> sized(resize.Resize(3, &slot, tw, th));
    if (!sized) return 0x20000;
    sized->SetDpi(static_cast<float>(m_Project.dpi), static_cast<float>(m_Project.dpi));
    return SaveSurface(sized.get(), path, m_Options.jpegQuality);
}
