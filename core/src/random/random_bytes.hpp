// Bytes from the operating system's cryptographically secure generator.
// Placeholders built from these stand in for personal data, so they must not
// be guessable: there is no user-space generator and no seed anywhere here.
#pragma once

#include <span>

namespace textveil::random {

// Fills every byte of out. The OS source does not fail in practice; if it
// ever does, this prints a diagnostic to stderr and aborts the process rather
// than hand back bytes that could be predicted.
void fill_random_bytes(std::span<unsigned char> out) noexcept;

}  // namespace textveil::random
