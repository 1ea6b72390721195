#pragma once
// How a filter family hands its classes to the registry: one factory per class
// name. The registry's table names the class of every slot; a slot whose class
// has no factory here is left empty and its ids run the plain copy.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "filters/framework/FilterTemplate.h"

// What a factory receives for one slot.
struct FilterMaking {
    CProgressBarFilter* progress = nullptr;
    // The registry's objects of the slot's inner filters, in the table's order;
    // never null (a slot is only made when all its inner filters exist).
    std::span<CFilterTemplate* const> inner;
    // The operation number of the combined filters that take one, else 0.
    int operation = 0;
};

using FilterFactory = std::unique_ptr<CFilterTemplate> (*)(const FilterMaking&);

class FilterFactories {
public:
    // Registers the factory of a class; a second registration of one name replaces the first.
    void Add(std::string_view className, FilterFactory factory);
    FilterFactory Find(std::string_view className) const;
    bool Has(std::string_view className) const { return Find(className) != nullptr; }
    size_t Size() const { return factories_.size(); }

    // The factory of a class whose constructor takes the progress object only.
    template <class Filter>
    static std::unique_ptr<CFilterTemplate> Plain(const FilterMaking& m) {
        return std::make_unique<Filter>(m.progress);
    }

private:
    std::map<std::string, FilterFactory, std::less<>> factories_;
};

// The factories of this folder: CFilter_Nessuno and CFilter_Kernel.
void RegisterFrameworkFilters(FilterFactories& factories);
