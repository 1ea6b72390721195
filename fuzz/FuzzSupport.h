#pragma once
// Feeds one fuzz input to the registry as a file with the given extension.
#include <cstddef>
#include <cstdint>

int FuzzLoadAs(const char* extension, const uint8_t* data, size_t size);
