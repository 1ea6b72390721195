/*
 * Passes scans and lookups on to a CTemplate catalogue and hands each hit out as a value of its
 * own, so the dialog holds no pointers into the catalogue.
 */
#include "app/dialogs/NuovoTemplates.h"

#include "classi/loadsave/Template.h"

CNuovoTemplates::CNuovoTemplates() : catalogue_(std::make_unique<CTemplate>()) {}
// Defined where CTemplate is complete, as the unique_ptr needs.
CNuovoTemplates::~CNuovoTemplates() = default;

void CNuovoTemplates::Scan(const std::string& folder, int category, std::vector<std::string>& names) {
    catalogue_->Scan(folder, category, names);
}

std::optional<s_NuovoTemplate> CNuovoTemplates::FindByName(const std::string& name, int category) const {
    const s_TemplateDef* def = catalogue_->FindByName(name, category);
    if (!def) return std::nullopt;
    s_NuovoTemplate t;
    t.path = def->path;
    t.name = def->name;
    // A template without a preview keeps the default one.
    if (def->preview) t.preview = *def->preview;
    t.unit = def->unit;
    t.dpi = def->dpi;
    t.width = def->width;
    t.height = def->height;
    return t;
}
