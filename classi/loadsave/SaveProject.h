/*
 * Declares a writer that puts a project and its layer list into a file as tagged records. Save is
 * the public entry; the private write methods take one CRecordWriter by reference, so their
 * records go to the same destination, and report their outcome as a bool.
 */
#pragma once
// Writes the open project into a project file (".amrl").
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/model/Model.h"

class CLoadSaveProject;
class CFormat_PNG;
class CFormat_JPG;
class CRecordWriter;

class CSaveProject {
public:
    CSaveProject(s_MireloArtProject* project, cList<s_MireloLayer*>* layers, const CLoadSaveProject* table);
    // The codecs are only forward declared here, so the destructor has to be defined where both
    // types are complete; unique_ptr cannot delete an incomplete type.
    ~CSaveProject();
    CSaveProject(const CSaveProject&) = delete;
    CSaveProject& operator=(const CSaveProject&) = delete;

    // Writes the whole file through a temporary file beside it that replaces
    // the old file only once complete: 1 written, 0 not (the old file stays).
    int Save(const std::string& path, int png, int jpg);

private:
    bool WriteAll(CRecordWriter& w);
    bool WriteLayer(CRecordWriter& w, const s_MireloLayer& layer);
    // Tags arrive as arguments because the table has separate raw, PNG and JPG ids for a layer's
    // image (114, 127, 129) and its eraser (115, 128, 131).
    bool WriteImage(CRecordWriter& w, int rawTag, int pngTag, int jpgTag, CSurfaceData* surface);
    bool WriteSurfaceRaw(CRecordWriter& w, int tag, const CSurfaceData* surface);
    bool WriteSurfacePng(CRecordWriter& w, int tag, CSurfaceData* surface);
    bool WriteSurfaceJpg(CRecordWriter& w, int tag, CSurfaceData* surface);
    bool WritePointList(CRecordWriter& w, int tag, const cList<s_Point<int>*>* list);
    bool WriteLineList(CRecordWriter& w, int tag, const cList<s_Line2D<int>*>* list);
    bool WriteShapes(CRecordWriter& w, const cList<s_Point<int>*>* points, const cList<s_Shape*>* shapes, int start,
                     int centre, int limit, int lines, int end);
    bool WriteLayerRetini(CRecordWriter& w, const s_MireloRetino* r);
    bool WriteLayerProporzioniDivine(CRecordWriter& w, const s_MireloProporzioniDivine* g);
    bool WriteLayerPuntiFuga(CRecordWriter& w, const s_MireloPuntiFuga* v);
    bool WriteLayerBalloons(CRecordWriter& w, const s_MireloBalloon* b);
    bool WriteLayerText(CRecordWriter& w, const s_MireloText* t);
    bool WriteLayerGradient(CRecordWriter& w, const s_MireloGradient* g);
    bool WriteLayerShape(CRecordWriter& w, const s_MireloForme* s);
    bool WriteGuides(CRecordWriter& w);
    const char* T(int id) const;

    s_MireloArtProject* project_;
    cList<s_MireloLayer*>* layers_;
    // FindTag on this table gives null for every id until the table has been filled.
    const CLoadSaveProject* table_;
    int png_ = 0;
    int jpg_ = 0;
    std::unique_ptr<CFormat_PNG> pngCodec_;
    std::unique_ptr<CFormat_JPG> jpgCodec_;
};
