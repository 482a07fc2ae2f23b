// Ogg files as the voice packs carry them.
#pragma once

#include <optional>
#include <string>

namespace db {

// A whole Ogg file: pages one after another from the first byte ("OggS", the first page
// beginning its stream) to the last byte, the last page ending its stream. A file cut at
// any point, or with anything before, between or after its pages, is not.
bool ogg_whole(const std::string& bytes);

// What either backend plays as an Ogg stream: a whole Ogg file (ogg_whole) whose first
// three packets are Vorbis's headers, their pages' checksums right, the identification header's fields in range (version
// 0, channels, a rate, block sizes), the comment header's vendor within its packet and the
// setup header's first codebook where it must be. The window app's mixer decodes what
// passes; the runner, which decodes nothing, plays exactly what passes.
bool ogg_vorbis_playable(const std::string& bytes);
// A file's bytes when it is a regular file within the file cap that ogg_vorbis_playable
// takes: how both backends judge a sound file before they play it.
std::optional<std::string> read_playable_ogg(const std::string& abs_path);

}  // namespace db
