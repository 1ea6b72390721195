#pragma once
// Reads a project file into the engine's project header and layer list, and
// the two quick probes (thumbnail, header) that read only its head.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/model/Model.h"

class CLoadSaveProject;
class CRecordReader;
class CFormat_PNG;
class CFormat_JPG;

class CLoadProject {
public:
    CLoadProject(const CLoadSaveProject* table, s_MireloArtProject* project, cList<s_MireloLayer*>* layers);
    ~CLoadProject();
    CLoadProject(const CLoadProject&) = delete;
    CLoadProject& operator=(const CLoadProject&) = delete;

    // 1 when the file was read, 0 when it cannot be opened, is no project file
    // or holds an image whose sizes do not fit the file.
    int Load(const std::string& path);
    int LoadThumb(const std::string& path, CSurfaceData** thumb);
    int LoadResolution(const std::string& path, CSurfaceData** thumb, int* width, int* height, int* bleed, int* dpi,
                       int* pages, int* unit);

private:
    FILE* Open(const std::string& path, long* size);
    bool ReadImageHeader(CRecordReader& r, int* w, int* h, int* bytes);
    // False when the file, from where it stands, holds more layer records than
    // a project may; payloads are passed over and the file is put back.
    bool LayerCountHolds(FILE* file, long size);
    // Reads a raw payload into a new surface of the depth; null (stream past
    // the payload) when its sizes do not fit.
    std::unique_ptr<CSurfaceData> ReadSurfaceRaw(CRecordReader& r, int w, int h, int bytes, uint8_t depth);
    std::unique_ptr<CSurfaceData> ReadSurfacePng(CRecordReader& r, int bytes);
    std::unique_ptr<CSurfaceData> ReadSurfaceJpg(CRecordReader& r, int bytes);
    bool ReadPayload(CRecordReader& r, int bytes, std::string& out);
    // False when the layer's numbers do not hold for its pixels (the load then fails).
    bool RestoreTransform(s_MireloLayer& layer, bool rawImage);
    int LoadGuides(CRecordReader& r, s_MireloGuides* guides);
    // The text section into a new record that replaces the layer's (a balloon's own text on a balloon layer).
    void ReadLayerText(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerText(CRecordReader& r, s_MireloText* text);
    // The golden-proportion and vanishing-point sections into new records that replace the layer's.
    void ReadLayerProporzioniDivine(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerProporzioniDivine(CRecordReader& r, s_MireloProporzioniDivine* golden);
    void ReadLayerPuntiFuga(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerPuntiFuga(CRecordReader& r, s_MireloPuntiFuga* vanishing);
    // Appends count pairs x, y of the record to the list, at most the pairs it
    // holds; the number appended.
    int ReadPointList(CRecordReader& r, int count, cList<s_Point<int>*>* points);
    // The halftone section into a new record that replaces the layer's; 0 (the
    // load ends) when a tile or mask in it has no pixels or does not fit the file.
    int ReadLayerRetini(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerRetini(CRecordReader& r, s_MireloRetino* halftone);
    // The gradient section into a new record that replaces the layer's, its
    // stops held to 0 ... 100.
    void ReadLayerGradient(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerGradient(CRecordReader& r, s_MireloGradient* gradient);
    // Appends stops until `count` are made (one for 0, none for a negative
    // count); 0 when the section's end record came first.
    int LoadGradientData(CRecordReader& r, int count, cList<s_MireloGradientItem*>* stops);
    // The shape section into a new record that replaces the layer's.
    // False (the load then fails) when the record goes past the shape limits.
    bool ReadLayerShape(CRecordReader& r, s_MireloLayer& layer);
    // 1 when read; 0 at the first curve, segment or point past the limits or a
    // border width outside them, before anything more is built.
    int LoadLayerShape(CRecordReader& r, s_MireloForme* shape);
    // The balloon section into a new record that replaces the layer's, whose
    // own text record the layer's text pointer then names.
    void ReadLayerBalloons(CRecordReader& r, s_MireloLayer& layer);
    int LoadLayerBalloons(CRecordReader& r, s_MireloBalloon* balloon);
    bool ReadLoop(CRecordReader& r);
    // The header and the layers this load appended hold numbers the program can use.
    bool NumbersHold() const;
    // Removes what a failed load added: its layers and its paper texture.
    void DropLoaded();

    const CLoadSaveProject* table_;
    s_MireloArtProject* project_;
    cList<s_MireloLayer*>* layers_;
    std::unique_ptr<CFormat_PNG> png_;
    std::unique_ptr<CFormat_JPG> jpg_;
    size_t firstLayer_ = 0;  // layers before this index were in the list when Load began
    bool paperLoaded_ = false;
};
