/*
 * Holds the table of artistic filters and derives from it both a filter's controls and the limits
 * on its values. The constructor finds the row of an id and adds its sliders. MakeRun later walks
 * the controls, holds the caller's values to the slider ranges and cuts the rectangle to the two
 * surfaces. A range changed in the table therefore changes both what the control offers and what
 * the filter can receive.
 */
#include "filters/art/ArtFilter.h"

#include <algorithm>
#include <iterator>

namespace art {
namespace {

// Each row gives id, class name, version and up to five sliders as key, minimum, maximum and
// default. A slider's place in its row becomes its value index, so reordering sliders changes
// which value a filter reads: in row 130 __DENSITA__ is value 4. Places left out are zero-filled,
// and their null key marks the end of the list.
const IndexRow kIndex[] = {
    {101, "CFilter_DisegnoBW", "01.05.00", {{"__DETTAGLIO__", 1, 50, 20}}},
    {102, "CFilter_Olio", "01.05.00", {{"__DETTAGLIO__", 1, 32, 3}}},
    {103, "CFilter_Matita", "01.05.00", {{"__LINEA__", 1, 20, 5}, {"__DETTAGLIO__", 2, 75, 15}}},
    {104, "CFilter_Comics", "01.05.00", {{"__DETTAGLIO__", 2, 75, 5}}},
    {105, "CFilter_Erode", "01.05.00", {{"__DETTAGLIO__", 3, 32, 5}}},
    {106, "CFilter_Posterize", "01.05.00", {{"__DETTAGLIO__", 2, 10, 5}}},
    {107, "CFilter_China", "01.05.00", {{"__DIMENSIONETRATTO__", 1, 100, 20}}},
    {108, "CFilter_ChinaRetino", "01.05.00", {{"__DIMENSIONETRATTO__", 1, 100, 20}, {"__COLORE__", 0, 10, 0}}},
    {109, "CFilter_MatitaAcquarello", "01.05.00", {{"__DIMENSIONETRATTO__", 10, 50, 25}, {"__PENNELLATA__", 3, 16, 5}}},
    {110, "CFilter_Tampone", "01.05.00", {{"__PENNELLATA__", 3, 16, 4}}},
    {111, "CFilter_Spugnato", "01.00.00", {{"__PENNELLATA__", 3, 16, 4}}},
    {112, "CFilter_TemperaColata", "01.05.00", {{"__DETTAGLIO__", 2, 100, 20}}},
    {113, "CFilter_ComicsBorder", "01.05.00", {{"__DETTAGLIO__", 5, 100, 20}}},
    {114, "CFilter_ChinaBorder", "01.05.00", {{"__DETTAGLIO__", 5, 100, 20}}},
    {115, "CFilter_Pastello", "01.05.00", {{"__COLORE__", 5, 100, 30}, {"__LUNGHEZZATRATTO__", 5, 50, 10}, {"__DEFINIZIONEIMMAGINE__", 1, 32, 5}}},
    {116, "CFilter_Pennarello", "01.05.00", {{"__COLORE__", 5, 100, 30}, {"__LUNGHEZZATRATTO__", 5, 50, 10}, {"__DIMENSIONETRATTO__", 2, 32, 5}, {"__DEFINIZIONEIMMAGINE__", 1, 32, 5}}},
    {117, "CFilter_DisegnoVetro", "01.05.00", {{"__DETTAGLIO__", 2, 32, 4}}},
    {118, "CFilter_Carboncino", "01.05.00", {{"__DETTAGLIO__", 2, 32, 5}}},
    {119, "CFilter_DisegnoMatita", "01.06.00", {{"__DETTAGLIO__", 8, 50, 15}}},
    {120, "CFilter_Gesso2Lavagna", "01.05.00", {{"__DETTAGLIO__", 10, 50, 15}}},
    {121, "CFilter_Acquarello", "01.05.00", {{"__DENSITA__", 1, 10, 1}, {"__DIMENSIONE__", 2, 32, 8}}},
    {122, "CFilter_CarboncinoColorato", "01.05.00", {{"__DETTAGLIO__", 2, 32, 5}}},
    {123, "CFilter_Pennellate", "01.05.00", {{"__LUNGHEZZATRATTO__", 3, 32, 5}, {"__DIMENSIONETRATTO__", 2, 16, 4}}},
    {124, "CFilter_PennellateOlio", "01.05.00", {{"__LUNGHEZZATRATTO__", 3, 32, 5}, {"__DIMENSIONETRATTO__", 2, 16, 4}}},
    {125, "CFilter_GoccieColore", "01.05.00", {{"__DENSITA__", 1, 10, 1}, {"__DIMENSIONE__", 4, 32, 8}}},
    {126, "CFilter_Tempera_2008", "01.00.00", {{"__DETTAGLIO__", 1, 50, 10}}},
    {127, "CFilter_Schizzo_2008", "01.05.00", {{"__LIVELLO__", 1, 16, 4}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}}},
    {128, "CFilter_SchizzoColorato_2008", "01.00.00", {{"__LIVELLO__", 1, 16, 4}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__LIGHT__", 1, 16, 4}}},
    {129, "CFilter_Matita_2008", "01.05.00", {{"__LIVELLO__", 1, 50, 10}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__DENSITA__", 1, 50, 15}}},
    {130, "CFilter_MatitaColorata_2008", "01.05.00", {{"__LIVELLO__", 1, 50, 10}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__LIGHT__", 1, 16, 4}, {"__DENSITA__", 1, 50, 15}}},
    {131, "CFilter_GessoGraffiato_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}}},
    {132, "CFilter_PennarelloCera_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 3}, {"__LUNGHEZZA__", 1, 32, 16}, {"__DIMENSIONE__", 1, 16, 8}, {"__DENSITA__", 1, 50, 25}}},
    {133, "CFilter_China_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 1}, {"__OMBRA__", 0, 15, 2}}},
    {134, "CFilter_MarkerBlack_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}, {"__OMBRA__", 1, 50, 30}}},
    {135, "CFilter_MarkerColor_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}, {"__OMBRA__", 1, 50, 30}}},
    {136, "CFilter_Pennarello_2008", "01.00.00", {{"__LIVELLO__", 1, 16, 4}, {"__DIMENSIONE__", 1, 32, 6}}},
    {137, "CFilter_Cartoon", "01.00.00", {{"__DEFINIZIONEIMMAGINE__", 1, 128, 10}, {"__COLORE__", 0, 1, 0}}},
    {138, "CFilter_DisegnoMatitaSoft", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}}},
    {139, "CFilter_DisegnoMatitaSoft_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__DEFINIZIONEIMMAGINE__", 0, 10, 2}}},
    {140, "CFilter_AcquarelloGrigio_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 30, 5}, {"__LUNGHEZZATRATTO__", 5, 20, 5}}},
    {141, "CFilter_AcquarelloSoft_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 30, 5}, {"__LUNGHEZZATRATTO__", 5, 20, 5}}},
    {142, "CFilter_DisegnoPennelloChina_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__LUNGHEZZATRATTO__", 5, 50, 5}}},
    {143, "CFilter_Intonaco_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__DEFINIZIONEIMMAGINE__", 0, 10, 2}}},
    {144, "CFilter_Toon", "01.00.00", {{"__DEFINIZIONEIMMAGINE__", 1, 20, 5}, {"__RAGGIO__", 1, 10, 2}, {"__COLORE__", 1, 100, 25}, {"__LIVELLO__", 1, 100, 100}}},
    {170, "CFilter_Carboncino_2009", "01.00.00", {{"__DIMENSIONE__", 5, 128, 10}}},
    {800, "CFilter_AcquarelloMatita_2008", "01.00.00", {{"__LIVELLO__", 1, 30, 10}, {"__DIMENSIONE__", 1, 10, 1}, {"__DETTAGLIO__", 2, 20, 4}, {"__DENSITA__", 10, 100, 25}}},
    {801, "CFilter_TogliPlasticita", "01.00.00", {{"__LIVELLO__", 1, 32, 4}}},
    {802, "CFilter_Antialias", "01.00.00", {{"__LIVELLO__", 1, 50, 5}}},
    {803, "CFilter_Sporco", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},
    {804, "CFilter_Shadow", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},
    {805, "CFilter_Light", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},
};

}  // namespace

// Scans the table by id, as the ids have gaps (144 is followed by 170, then 800) and cannot serve
// as array positions. The pointer leads into static storage, so nobody frees it.
const IndexRow* FindIndexRow(int id) {
    for (const IndexRow& row : kIndex)
        if (row.id == id) return &row;
    return nullptr;
}
const IndexRow* IndexBegin() { return std::begin(kIndex); }
// One past the last row: a bound for loops, not a row to read.
const IndexRow* IndexEnd() { return std::end(kIndex); }

}  // namespace art

CArtFilter::CArtFilter(CProgressBarFilter* progressBar, int id) : CFilterTemplate(progressBar) {
    // The id is stored before the lookup, so an id without a row still leaves a filter carrying
    // its id, only with no version or sliders set here. The field is 16 bits wide, while the
    // lookup uses the full int.
    option.id = static_cast<int16_t>(id);
    const art::IndexRow* row = art::FindIndexRow(id);
    if (!row) return;
    SetVersion(row->version);
    // The bound is tested before the key: a full row such as 130 has no null key to stop at.
    // Shorter rows stop at the first one, so row 103 adds two sliders, with value indices 0 and 1.
    for (int i = 0; i < 5 && row->sliders[i].key; ++i) {
        const art::SliderDef& s = row->sliders[i];
        AddSlider(s.key, i, s.minimum, s.maximum, s.def);
    }
}

// Works in three steps: refuse unusable arguments, copy and clamp the values, then clip the
// rectangle. The valid flag is set before clipping and says nothing about size, so a caller has to
// test Empty() as well before it touches pixels.
art::Run CArtFilter::MakeRun(CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* params,
                             const int* rect) const {
    art::Run r;
    // Depth 4 is required because the run's helpers step four bytes per pixel and move whole
    // 32-bit words. The run returned here still has its defaults, so valid is false and Empty() is
    // true.
    if (!src || !dst || !params || !rect || src->depth != 4 || dst->depth != 4) return r;
    // Both pointers may name one surface. A filter that reads neighbours while it writes then
    // needs the copy SourceView makes.
    r.src = src;
    r.dst = dst;
    r.progress = progress;
    r.valid = true;
    // Values are held to their sliders' ranges, so no value can divide by zero or
    // index past a table.
    for (int i = 0; i < 8; ++i) r.value[i] = params->value[i];
    // Only values with a slider are clamped; the others stay as the caller gave them. With the
    // slider of row 101, which runs from 1 to 50, 0 becomes 1 and 80 becomes 50.
    for (const cFilterControl* c = option.first; c; c = c->next) {
        // The kind has to be tested before the cast, since static_cast checks nothing at run time.
        if (c->kind != cFilterControl::kSlider) continue;
        const auto* s = static_cast<const s_FiltroSlider*>(c);
        // std::clamp needs minimum <= maximum, an order each table row must keep.
        if (s->valueIndex < 8) r.value[s->valueIndex] = std::clamp(r.value[s->valueIndex], s->minimum, s->maximum);
    }
    // The smaller width and the smaller height are the limits, so a pixel of the rectangle exists
    // in both surfaces. A source of 800 x 600 and a destination of 640 x 700 give a limit of 640 x
    // 600.
    const FilterRect c = FilterRect::From(rect).ClippedTo(std::min(src->width, dst->width),
                                                          std::min(src->height, dst->height));
    r.left = c.left;
    r.top = c.top;
    r.right = c.right;
    r.bottom = c.bottom;
    r.width = c.Width();
    r.height = c.Height();
    return r;
}
