/*
 * Keeps one factory per class name in an ordered map; Find gives null for a name that was not
 * added, and the folder's own two filters are added here.
 */
#include "filters/framework/FilterFactories.h"

#include "filters/framework/Kernel.h"

void FilterFactories::Add(std::string_view className, FilterFactory factory) {
    factories_.insert_or_assign(std::string(className), factory);
}

FilterFactory FilterFactories::Find(std::string_view className) const {
    const auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second;
}

void RegisterFrameworkFilters(FilterFactories& f) {
    f.Add("CFilter_Nessuno", &FilterFactories::Plain<CFilter_Nessuno>);
    f.Add("CFilter_Kernel", &FilterFactories::Plain<CFilter_Kernel>);
}
