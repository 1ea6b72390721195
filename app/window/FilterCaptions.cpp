// Captions of the filter parameters, by the parameter's key.
#include <cstring>

#include "app/window/MainWindow.h"
#include "services/Language.h"

namespace {

// One row of the lookup table: the exact spelling of a parameter key and the catalogue id of its
// caption, so "__SOGLIA__" leads to 918.
struct KeyCaption {
    const char* key;
    int id;
};
constexpr KeyCaption kKeyCaptions[] = {
    {"__DETTAGLIO__", 900},  {"__LIVELLO__", 901},       {"__RAGGIO__", 902},
    {"__LINEA__", 903},      {"__POSIZIONEX__", 904},    {"__POSIZIONEY__", 905},
    {"__DIMENSIONETRATTO__", 906}, {"__COLORE__", 907},  {"__PENNELLATA__", 908},
    {"__LUNGHEZZATRATTO__", 909},  {"__DEFINIZIONEIMMAGINE__", 910}, {"__DENSITA__", 911},
    {"__DIMENSIONE__", 912}, {"__STATOUSURA__", 913},    {"__STILE__", 914},
    {"__OMBRA__", 915},      {"__LUNGHEZZA__", 916},     {"__LIGHT__", 917},
    {"__SOGLIA__", 918},     {"__CONTRASTO__", 919},     {"__RED__", 920},
    {"__GREEN__", 921},      {"__BLU__", 922},           {"__LUMINOSITA__", 923},
    {"__HUE__", 924},        {"__SATURATION__", 925},    {"__DIRECTION__", 926},
    {"__ITERATION__", 927},
};

}  // namespace

// Scans the table from the top and returns the text of the first equal key. The comparison is
// exact and case-sensitive. An unknown or null key gives a single space, not an empty string, and
// so does a missing engine or catalogue.
std::string TfrmMain::FilterOptionCaption(const char* key) const {
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    // The null key must be turned away here, since strcmp below may not be given one.
    if (!key || !lang) return " ";
    for (const KeyCaption& k : kKeyCaptions)
        if (std::strcmp(k.key, key) == 0) return lang->GetString(k.id);
    return " ";
}
