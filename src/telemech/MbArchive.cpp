#include "telemech/MbArchive.h"

// Not built yet: the archive modes of the step window come in a later step.
void StartArchiveRead(std::uint8_t, std::uint8_t, std::uint32_t, std::uint32_t) {}
void StartMemoryRead(std::uint32_t, std::uint32_t) {}
void StartFileRead() {}
void BuildArchiveRequest(std::uint8_t, std::uint8_t, std::uint32_t) {}
void SendMemoryPageRequest(bool, int) {}
void RegisterMbArchive() {}
