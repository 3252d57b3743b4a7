// The global resource blob: the pictures every plug-in of the family shares, compiled into the
// library (written at build time by tools/globalresources) and loaded into the module resource
// library at start-up. Layout, little-endian: int32 0, int32 index length N, int32 data length
// D, the index document (N bytes), the data block (D bytes) — a resource library file.
#pragma once

#include <cstdint>

class YResourceLibrary;

// The blob built into the library.
extern const unsigned char YEmbeddedGlobalResources[];
extern const std::int32_t YEmbeddedGlobalResourcesSize;

// Registers the blob to load (the embedded one until then); null or a size of 0 registers none.
// The bytes must outlive every load. Called only while no module starts or runs.
void YRegisterGlobalResources(const void* blob, std::int32_t size);

// Loads the registered blob into the module's resource library. Never throws: a blob cut short
// or malformed leaves the library with what was read. Nothing happens without a module.
void YLoadGlobalResources();
// The same into a given library.
void YLoadGlobalResources(YResourceLibrary& library);
