// The WAV readers: the pack player's sample reader, the length reader and the download
// check, on any bytes; what the recorder writes reads back as written and passes the check.
// The same bytes as a take of the family's recorder and as a saved "Our voice" file: what
// either lets through is a clip the pack plays.
#include <cmath>

#include "harness.h"
#include "langpacks/audio_files.h"
#include "langpacks/family_pack.h"
#include "platform/wav.h"
#include "recorder/voice_take.h"

DB_FUZZ_TARGET(wav) {
    const std::string b = dbf::text(data, size);
    const db::WavPcm pcm = db::read_wav_pcm(b);
    if (pcm.samples.size() * 2 > b.size()) dbf::fault("more samples than bytes");
    if (pcm.rate < 0 || pcm.rate > 65535) dbf::fault("rate " + std::to_string(pcm.rate));
    if (auto d = db::wav_duration(b); d && (!std::isfinite(*d) || *d < 0))
        dbf::fault("length " + std::to_string(*d));
    // What the download check lets through, the pack player plays.
    if (db::wav_playable(b) && (pcm.samples.empty() || pcm.rate <= 0))
        dbf::fault("a playable WAV plays nothing");
    if (auto s = db::wav_samples(b); s && s->size() * 2 > b.size()) dbf::fault("more samples than bytes");
    if (const std::string clip = db::digit_clip(b); !clip.empty() && !db::voice_clip_ok(clip))
        dbf::fault("a take makes a clip the pack refuses");
    std::string clips[db::kDigits];
    db::PackOpen why;
    if (db::family_pack_read(b, clips, why))
        for (auto& c : clips)
            if (!db::voice_clip_ok(c)) dbf::fault("an opened file holds a clip the pack refuses");

    // The bytes as samples of a recording.
    std::vector<int16_t> samples(size / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const int rate = size ? 4000 + data[0] * 200 : 22050;
    const std::string file = db::wav_bytes(samples, rate);
    auto d = db::wav_duration(file);
    if (!d || std::fabs(*d - static_cast<double>(samples.size()) / rate) > 1e-9)
        dbf::fault("a written WAV's length reads wrong");
    const db::WavPcm back = db::read_wav_pcm(file);
    if (back.rate != rate || back.samples != samples) dbf::fault("a written WAV reads back wrong");
    if (!samples.empty() && !db::wav_playable(file)) dbf::fault("a written WAV is refused");
}
