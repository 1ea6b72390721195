#pragma once
// Template projects for the new project dialog's tabs, written with the
// project writer: a header of the given size, resolution and unit, one small
// layer, and a thumbnail of one colour.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "classi/loadsave/LoadSaveProject.h"
#include "engine/model/Model.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace apptest {

struct TemplateSpec {
    int width = 1063, height = 638, dpi = 300, unit = 1;
    int thumbWidth = 64, thumbHeight = 40;
    uint8_t blue = 40, green = 120, red = 200;
    int layerWidth = 32, layerHeight = 20;  // the layer's pixels (the project size need not match)
};

// Writes the project; true when the writer reported success.
inline bool WriteTemplate(const std::filesystem::path& path, const TemplateSpec& spec = {}) {
    std::filesystem::create_directories(path.parent_path());
    s_MireloArtProject header;
    header.width = header.workWidth = spec.width;
    header.height = header.workHeight = spec.height;
    header.dpi = header.workDpi = spec.dpi;
    header.unit = static_cast<int8_t>(spec.unit);
    header.pages = 1;
    header.thumbnail = std::make_unique<CSurfaceData>(spec.thumbWidth, spec.thumbHeight, 4);
    header.thumbnail->Fill(spec.red, spec.green, spec.blue, 255);
    cList<s_MireloLayer*> layers;
    auto* layer = new s_MireloLayer;
    layer->name = "Background";
    layer->surface = std::make_unique<CSurface>(4);
    CSurfaceData pixels(spec.layerWidth, spec.layerHeight, 4);
    pixels.Fill(255, 255, 255, 255);
    CSurfaceData* slot = &pixels;
    layer->surface->AssignData(&slot);
    layers.Append(layer);
    const int status = CMireloArtLoadSaveProject(&header, &layers).Save(path.string(), 1, 0);
    DeleteItems(layers);
    return status == 1;
}

}  // namespace apptest
