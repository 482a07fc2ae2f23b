// Ogg files as the voice packs carry them.
#pragma once

#include <string>

namespace db {

// A whole Ogg file: pages one after another from the first byte ("OggS", the first page
// beginning its stream) to the last byte, the last page ending its stream. A file cut at
// any point, or with anything before, between or after its pages, is not.
bool ogg_whole(const std::string& bytes);

}  // namespace db
