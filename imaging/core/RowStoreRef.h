#pragma once
// Companion objects of a surface reach its pixels through the address of the
// surface's row-store member, so they always see the current store.
#include <memory>

class CMemManager;
using RowStoreRef = const std::unique_ptr<CMemManager>*;
