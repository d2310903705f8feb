// The OS source's bytes, drawn a batch at a time per thread: one system
// call serves a few hundred placeholders instead of one call each. The
// bytes are the OS generator's own, nothing derived from them; each is
// handed out once and zeroed in the batch as it goes, and a batch a
// process inherited through fork() is never used: parent and child would
// hand out the same bytes.
#pragma once

#include <span>

namespace textveil::random {

// Fills every byte of out, from the thread's batch when out is small
// beside it and straight from the OS source otherwise. Fails as
// fill_random_bytes does.
void draw_random_bytes(std::span<unsigned char> out) noexcept;

}  // namespace textveil::random
