/*
 * Renders a recipe to float samples and finishes them as 16-bit sound. Each line becomes a part: a
 * tone from oscillators, envelopes and filters, spoken words, or a whole song whose notes are
 * themselves tones, and the parts are added into one buffer at their times. Finishing then removes
 * the constant offset, trims and fades what does not loop, and sets the loudness. Noise is seeded
 * from the recipe's name and the line or note time, so an unchanged recipe renders the same noise
 * again. A mistake in a recipe ends its rendering through fail, with the place it was found.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/loudness.h"
#include "speech.h"

namespace {
constexpr double kTau = 6.283185307179586;

// ---- breakpoint envelopes ------------------------------------------------------------
// "v" constant; "a>b>c" evenly spread over the part; "v@t,v@t,..." at times in seconds.
// Between points frequencies move in pitch (log), everything else linearly.
struct Env {
    std::vector<std::pair<double, double>> pts;
    bool logv = false;
    // Needs at least one point, in time order, which parse_env provides. Before the first point
    // and after the last the end values hold.
    double at(double t) const {
        if (pts.size() == 1 || t <= pts.front().first) return pts.front().second;
        if (t >= pts.back().first) return pts.back().second;
        // Finds the first point later than t. The checks above guarantee that it exists and has
        // one before it.
        auto it = std::upper_bound(pts.begin(), pts.end(), t, [](double x, auto& p) { return x < p.first; });
        auto& b = *it;
        auto& a = *(it - 1);
        double u = (t - a.first) / std::max(1e-9, b.first - a.first);
        // Equal steps in pitch, not in Hz: halfway from 440 to 880 is about 622, not 660. A zero
        // or negative end has no logarithm and falls through to the straight line.
        if (logv && a.second > 0 && b.second > 0) return a.second * std::pow(b.second / a.second, u);
        return a.second + (b.second - a.second) * u;
    }
};

// An empty string gives no parts at all, and a separator at the very end adds no empty part.
std::vector<std::string> split_on(const std::string& s, char c) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, c)) out.push_back(cur);
    return out;
}

double value(const std::string& s, bool freq, const std::string& where) {
    if (freq && !s.empty() && s[0] >= 'A' && s[0] <= 'G') return note_hz(s, where);
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // The whole text must be a number: for "440Hz" stod stops after 3 characters, so it is
        // refused. What stod throws ends in the same failure below.
        if (used == s.size()) return v;
    } catch (...) {}
    fail(where + ": bad value " + s);
}

Env parse_env(const std::string& s, double dur, bool freq, const std::string& where) {
    Env e;
    e.logv = freq;
    if (s.find('@') != std::string::npos) {
        for (auto& part : split_on(s, ',')) {
            auto at = part.find('@');
            if (at == std::string::npos) fail(where + ": expected value@time in " + s);
            // Written value@time but stored as (time, value), the order that sorting and lookup
            // need.
            e.pts.emplace_back(value(part.substr(at + 1), false, where), value(part.substr(0, at), freq, where));
        }
        // Stable, so two points at the same time keep their written order and make a sudden jump
        // from the first value to the second.
        std::stable_sort(e.pts.begin(), e.pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
    } else {
        auto parts = split_on(s, '>');
        // Over 2 s, "a>b>c" puts its points at 0, 1 and 2 s. A single value sits at 0 and avoids
        // dividing by zero.
        for (size_t i = 0; i < parts.size(); ++i)
            e.pts.emplace_back(parts.size() == 1 ? 0.0 : dur * double(i) / double(parts.size() - 1), value(parts[i], freq, where));
    }
    if (e.pts.empty()) fail(where + ": empty envelope");
    return e;
}

// ---- filters -------------------------------------------------------------------------
// Topology-preserving state-variable filter; cutoff may change every sample.
struct Svf {
    // Memory of the filter between samples; every filter in a tone needs its own Svf, stepped once
    // per sample in order.
    double ic1 = 0, ic2 = 0;
    // mode 0 low-pass, 1 band-pass (unity peak), 2 high-pass
    double step(double x, double fc, double q, int mode) {
        // The tangent below grows without bound as the cutoff nears half the sample rate, so it is
        // held to 0.45 of the rate.
        fc = std::clamp(fc, 10.0, 0.45 * kRate);
        double g = std::tan(M_PI * fc / kRate), k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return mode == 0 ? v2 : mode == 1 ? k * v1 : x - k * v1 - v2;
    }
};

// Correction for a waveform that jumps at phase 0, to soften aliasing. t is the phase in 0..1 and
// dt the phase step per sample; only the sample on each side of the jump is changed. For the saw
// at phase 0 it gives -1, which moves the output from -1 to 0, the middle of the jump.
double polyblep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Rng {
    uint64_t s;
    double next() {  // uniform in [-1, 1)
        // Xorshift: a state of zero would stay zero for ever, which is why hash sets the lowest
        // bit of every seed.
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The top 53 bits divided by 2^52 lie in [0, 2), hence the subtraction.
        return double(s >> 11) / double(1ull << 52) - 1.0;
    }
};

// The salt separates parts of one sound, so two noise lines of a recipe do not get the same noise.
uint64_t hash(const std::string& s, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (char c : s) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h | 1;
}

Params with_instrument(const Params& line, const Book& book) {
    std::string use = line.str("use");
    if (use.empty()) return line;
    auto it = book.instruments.find(use);
    if (it == book.instruments.end()) fail(line.where + ": unknown instrument " + use);
    // A copy, because the book is shared between threads and songs. Settings on the line then
    // override the instrument's.
    Params p = it->second;
    for (auto& [k, v] : line.kv) p.kv[k] = v;
    // tone never reads this key, so its check for unused settings would reject it.
    p.kv.erase("use");
    p.where = line.where;
    return p;
}

void mix(Buf& out, const Buf& part, double at, bool wrap, size_t len) {
    long start = std::lround(at * kRate);
    for (size_t i = 0; i < part.size(); ++i) {
        // When wrapping, out must already hold len samples and len must be above zero. The second
        // modulo handles negative positions: with len 10, -3 lands on 7. Without wrapping, samples
        // before the start are dropped and the buffer grows as needed.
        long j = start + long(i);
        if (wrap) {
            out[size_t(((j % long(len)) + long(len)) % long(len))] += part[i];
        } else {
            if (j < 0) continue;
            if (size_t(j) >= out.size()) out.resize(size_t(j) + 1, 0.0f);
            out[size_t(j)] += part[i];
        }
    }
}

// ---- tone: one oscillator (or a bank of sine partials) through envelopes and filters ----
Buf tone(const Params& p, uint64_t seed) {
    double dur = p.need("dur");
    if (dur <= 0 || dur > 60) fail(p.where + ": dur out of range");
    std::string wave = p.str("wave", "sine");
    std::string fspec = p.has("note") ? p.str("note") : p.str("freq", "440");
    // Read only to mark it as used. A note wins over freq, and a freq that came along, say from
    // the instrument, must not count as a typo.
    p.str("freq");
    Env freq = parse_env(fspec, dur, true, p.where);
    Env amp = parse_env(p.str("amp", "1"), dur, false, p.where);
    double a = p.num("a", 0.005), r = p.num("r", 0.02), decay = p.num("decay", 0);
    double gain = p.num("gain", 1), pw = p.num("pw", 0.5), q = p.num("q", 0.707);
    double detune = p.num("detune", 0);  // second oscillator, cents apart (chorus)
    auto pair = [&](const std::string& k) {
        auto v = split_on(p.str(k, "0:0"), ':');
        if (v.size() != 2) fail(p.where + ": " + k + " wants rate:depth");
        return std::pair{value(v[0], false, p.where), value(v[1], false, p.where)};
    };
    auto [vib_rate, vib_depth] = pair("vib");    // Hz : semitones
    auto [trem_rate, trem_depth] = pair("trem");  // Hz : 0..1
    double vib_delay = p.num("vibdelay", 0);
    bool has_lp = p.has("lp"), has_hp = p.has("hp"), has_bp = p.has("bp");
    // Absent filters are parsed from defaults too, but only the has_ flags decide whether a filter
    // runs.
    Env lp = parse_env(p.str("lp", "20000"), dur, true, p.where);
    Env hp = parse_env(p.str("hp", "10"), dur, true, p.where);
    Env bp = parse_env(p.str("bp", "1000"), dur, true, p.where);

    struct Partial { double ratio, amp, decay; };
    std::vector<Partial> partials;
    if (p.has("partials")) {
        for (auto& s : split_on(p.str("partials"), ',')) {
            auto v = split_on(s, ':');
            if (v.size() < 2 || v.size() > 3) fail(p.where + ": partials are ratio:amp[:decay]");
            partials.push_back({value(v[0], false, p.where), value(v[1], false, p.where),
                                v.size() == 3 ? value(v[2], false, p.where) : 0.0});
        }
    } else if (wave != "sine" && wave != "tri" && wave != "square" && wave != "saw" && wave != "pulse" && wave != "noise") {
        fail(p.where + ": unknown wave " + wave);
    }
    // Comes after every read and before the costly loop. The timing keys such as at and repeat
    // were already read by render on this same object.
    p.check_used();

    size_t n = size_t(dur * kRate);
    Buf out(n);
    Rng rng{seed};
    Svf f_lp, f_hp, f_bp;
    double cyc[2] = {0, 0};
    int oscs = detune != 0 ? 2 : 1;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Vibrato fades in over vibdelay: halfway through the delay it has half its depth. The
        // lower bound avoids dividing by zero when there is no delay.
        double vib = vib_depth * std::sin(kTau * vib_rate * t) * std::min(1.0, t / std::max(1e-9, vib_delay));
        double f = freq.at(t) * std::pow(2.0, vib / 12.0);
        double x = 0;
        for (int o = 0; o < oscs; ++o) {
            double fo = f * (o ? std::pow(2.0, detune / 1200.0) : 1.0);
            double dt = fo / kRate;
            // Adding up the phase keeps the wave continuous while the frequency moves. Whole
            // cycles are kept as well, because a partial with a ratio such as 2.5 would jump if it
            // were computed from the wrapped phase.
            cyc[o] += dt;
            double ph = cyc[o] - std::floor(cyc[o]);
            double y = 0;
            if (!partials.empty()) {
                // Partials above 0.45 of the sample rate are left out, since they would fold back
                // as false lower tones.
                for (auto& pa : partials)
                    if (fo * pa.ratio < 0.45 * kRate)
                        y += pa.amp * std::exp(-pa.decay * t) * std::sin(kTau * pa.ratio * cyc[o]);
            } else if (wave == "sine") {
                y = std::sin(kTau * ph);
            } else if (wave == "tri") {
                y = 4 * std::fabs(ph - 0.5) - 1;
            } else if (wave == "saw") {
                y = 2 * ph - 1 - polyblep(ph, dt);
            } else if (wave == "square" || wave == "pulse") {
                double w = wave == "square" ? 0.5 : pw;
                // Phase measured from the falling edge: with w 0.25, ph 0.25 gives 1, wrapped to
                // 0, so the second correction is centred on that edge.
                double ph2 = ph + 1 - w;
                ph2 -= std::floor(ph2);
                y = (ph < w ? 1.0 : -1.0) + polyblep(ph, dt) - polyblep(ph2, dt);
            } else {
                y = rng.next();
            }
            x += y / oscs;
        }
        if (has_hp) x = f_hp.step(x, hp.at(t), 0.707, 2);
        if (has_bp) x = f_bp.step(x, bp.at(t), q, 1);
        if (has_lp) x = f_lp.step(x, lp.at(t), q, 0);
        double e = amp.at(t) * std::exp(-decay * t);
        // A depth of 0.5 swings the level between 1 and 0.5; tremolo only ever lowers it.
        if (trem_depth > 0) e *= 1 - trem_depth * (0.5 + 0.5 * std::sin(kTau * trem_rate * t));
        if (a > 0 && t < a) e *= 0.5 - 0.5 * std::cos(M_PI * t / a);
        // The release lies inside dur, so it shortens the full-level part instead of lengthening
        // the tone.
        double left = dur - t;
        if (r > 0 && left < r) e *= 0.5 - 0.5 * std::cos(M_PI * std::max(0.0, left) / r);
        out[i] = float(x * e * gain);
    }
    return out;
}

// ---- songs -------------------------------------------------------------------------
struct Chord { int root; bool minor; bool seventh; };

int note_midi(const std::string& s, const std::string& where) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') fail(where + ": bad note " + s);
    int m = base[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') ++m, ++i;
    else if (i < s.size() && s[i] == 'b') --m, ++i;
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) fail(where + ": note needs an octave: " + s);
    int oct = s[i] - '0';
    if (i + 1 != s.size()) fail(where + ": bad note " + s);
    // MIDI numbering: C4 is 12 * 5 + 0 = 60 and A4 is 69. The octave is a single digit, and Cb4
    // comes out as 59, the same as B3.
    return 12 * (oct + 1) + m;
}

double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

Chord parse_chord(const std::string& s, const std::string& where) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};
    if (s.empty() || s[0] < 'A' || s[0] > 'G') fail(where + ": bad chord " + s);
    Chord c{base[s[0] - 'A'], false, false};
    std::string rest = s.substr(1);
    if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b')) {
        c.root += rest[0] == '#' ? 1 : -1;
        rest.erase(0, 1);
    }
    // Brings the root back into 0..11 after an accidental: Cb is -1 and becomes 11, B# is 12 and
    // becomes 0.
    c.root = (c.root + 12) % 12;
    if (rest == "m") c.minor = true;
    else if (rest == "7") c.seventh = true;
    else if (rest == "m7") c.minor = c.seventh = true;
    else if (!rest.empty()) fail(where + ": bad chord " + s);
    return c;
}

// A note token: NAME[:beats] or r[:beats] (rest).
std::pair<int, double> parse_note(const std::string& tok, const std::string& where) {
    auto colon = tok.find(':');
    std::string name = tok.substr(0, colon);
    double beats = colon == std::string::npos ? 1.0 : value(tok.substr(colon + 1), false, where);
    if (beats <= 0) fail(where + ": bad length in " + tok);
    // -1 can stand for a rest because the lowest note that parses, Cb0, is 11.
    return {name == "r" ? -1 : note_midi(name, where), beats};
}

void song(const Recipe& r, const Line& line, const Book& book, Buf& out) {
    const Params& p = line.p;
    double tempo = p.need("tempo"), meter = p.need("meter");
    double legato = p.num("legato", 0.92);
    int times = int(p.num("times", 1));
    double tail = p.num("tail", 1.2);
    auto pattern = split_on(p.str("pattern", "B C C C"), ' ');
    // Doubled spaces leave empty steps, which would spoil the count checked against the meter.
    std::erase(pattern, "");
    std::string lead = p.str("lead"), bass = p.str("bass"), chord = p.str("chord");
    p.check_used();
    if (tempo <= 0 || meter <= 0 || times < 1 || pattern.size() != size_t(meter))
        fail(p.where + ": song needs tempo>0, meter>0, times>=1 and a pattern of meter steps");
    double spb = 60.0 / tempo;

    // Bars of melody and of chords, gathered from every melody/chords line of the sound.
    std::vector<std::vector<std::string>> mel(1), chd(1);
    for (auto& l : r.lines) {
        auto* bars = l.verb == "melody" ? &mel : l.verb == "chords" ? &chd : nullptr;
        if (!bars) continue;
        for (auto& w : l.words) {
            if (w == "|") {
                // A bar line opens a new bar only after a filled one, so leading or doubled bar
                // lines add nothing. Bars also run on across lines: without a closing bar line,
                // the next line continues the same bar.
                if (!bars->back().empty()) bars->emplace_back();
            } else {
                bars->back().push_back(w);
            }
        }
    }
    if (mel.back().empty()) mel.pop_back();
    if (chd.back().empty()) chd.pop_back();
    if (mel.empty() || mel.size() != chd.size())
        fail(p.where + ": melody has " + std::to_string(mel.size()) + " bars, chords " + std::to_string(chd.size()));

    auto play = [&](const std::string& inst, double midi, double at, double beats, double gain) {
        Params t;
        t.where = p.where;
        t.kv["use"] = inst;
        Params q = with_instrument(t, book);
        double ring = q.num("ring", 0);
        q.kv.erase("ring");
        // ring is a least length in seconds. At tempo 120 and legato 0.92 a one-beat note lasts
        // 0.46 s, but with ring 2 it sounds for 2 s and overlaps the notes after it.
        double dur = std::max(ring, beats * spb * legato);
        q.kv["dur"] = std::to_string(dur);
        q.kv["freq"] = std::to_string(midi_hz(midi));
        q.kv["gain"] = std::to_string(q.num("gain", 1) * gain);
        // Seeding by start time in milliseconds gives repeated notes different noise.
        mix(out, tone(q, hash(r.name, uint64_t(at * 1000))), at, false, 0);
    };

    double bar_len = meter * spb;
    double t0 = 0;
    for (int rep = 0; rep < times; ++rep) {
        for (size_t b = 0; b < mel.size(); ++b) {
            double bar_at = t0 + double(b) * bar_len;
            double beat = 0;
            for (auto& tok : mel[b]) {
                auto [m, beats] = parse_note(tok, p.where);
                if (m >= 0) play(lead, m, bar_at + beat * spb, beats, 1.0);
                beat += beats;
            }
            // The tolerance lets rounded lengths through: three notes of 0.3333333 beats still
            // count as one.
            if (std::fabs(beat - meter) > 1e-6)
                fail(p.where + ": bar " + std::to_string(b + 1) + " of the melody has " + std::to_string(beat) + " beats");
            // Chords split the bar evenly; the pattern says what each beat plays.
            for (size_t s = 0; s < pattern.size(); ++s) {
                const std::string& step = pattern[s];
                if (step == ".") continue;
                // With 4 steps and 2 chords, steps 0 and 1 take the first chord, 2 and 3 the
                // second.
                size_t ci = std::min(chd[b].size() - 1, size_t(double(s) * chd[b].size() / meter));
                Chord c = parse_chord(chd[b][ci], p.where);
                double at = bar_at + double(s) * spb;
                int root = 43 + ((c.root - 7 + 12) % 12);  // bass between G2 and F#3
                for (char k : step) {
                    // B is the root and F its fifth, taken an octave lower when it would pass 54:
                    // a C root is 48, so its fifth is 43 rather than 55.
                    if (k == 'B') play(bass, root, at, 1, 1.0);
                    else if (k == 'F') play(bass, root + (root + 7 > 54 ? -5 : 7), at, 1, 1.0);
                    else if (k == 'C') {
                        int cr = 53 + ((c.root - 5 + 12) % 12);  // chord root between F3 and E4
                        std::vector<int> notes = {cr, cr + (c.minor ? 3 : 4), cr + 7};
                        if (c.seventh) notes.push_back(cr + 10);
                        // Sharing the gain among the notes keeps a four-note seventh from having
                        // more total gain than a triad.
                        for (int n : notes) play(chord, n, at, 1, 1.0 / double(notes.size()));
                    } else fail(p.where + ": pattern steps are made of B, F, C or .");
                }
            }
        }
        t0 += double(mel.size()) * bar_len;
    }
    // The tail leaves room for the last notes to ring. Everything mixed so far is padded or cut to
    // this length.
    size_t want = size_t((t0 + tail) * kRate);
    out.resize(std::max(out.size(), want), 0.0f);
    out.resize(want);
}
}  // namespace

double note_hz(const std::string& name, const std::string& where) { return midi_hz(note_midi(name, where)); }

Buf render(const Recipe& r, const Context& ctx) {
    size_t len = size_t(std::lround(r.length * kRate));
    // A loop has its full length from the start because parts wrap around inside it; other sounds
    // start empty and grow.
    Buf out(r.loop ? len : 0, 0.0f);
    int index = 0;
    bool has_song = false;
    for (auto& line : r.lines) {
        // Counts skipped lines too, so adding or moving a line changes the noise of those after
        // it.
        ++index;
        if (line.verb == "melody" || line.verb == "chords") continue;
        if (line.verb == "song") {
            if (r.loop) fail(line.p.where + ": a song cannot loop");
            song(r, line, *ctx.book, out);
            has_song = true;
            continue;
        }
        Params p = line.verb == "tone" ? with_instrument(line.p, *ctx.book) : line.p;
        double at = p.num("at", 0);
        int repeat = int(p.num("repeat", 1));
        double every = p.num("every", 0);
        if (repeat < 1 || repeat > 64) fail(p.where + ": repeat must be 1..64");
        Buf part;
        if (line.verb == "tone") {
            part = tone(p, hash(r.name, uint64_t(index)));
        } else {
            double gain = p.num("gain", 1);
            double speed = p.num("stretch", 1);  // > 1 plays the words faster and higher
            if (speed < 0.5 || speed > 2) fail(p.where + ": stretch must be 0.5..2");
            // The words are resampled to a different rate but played at kRate: stretch 2 leaves
            // half the samples, so they run twice as fast and an octave higher.
            part = speak(ctx.espeak, p, int(std::lround(kRate / speed)));
            // Has to follow speak, which reads the voice settings itself; tone does this check on
            // its own.
            p.check_used();
            // Short fades prevent clicks at the edges of the words. Taking at most half the part
            // keeps the two fades from overlapping.
            size_t fade = std::min(part.size() / 2, size_t(0.005 * kRate));
            for (size_t i = 0; i < fade; ++i) {
                float g = float(i) / float(fade);
                part[i] *= g;
                part[part.size() - 1 - i] *= g;
            }
            for (float& v : part) v *= float(gain);
        }
        // The part is rendered once, so its repeats are identical. If every is 0 they all land on
        // the same spot and add up.
        for (int k = 0; k < repeat; ++k) mix(out, part, at + k * every, r.loop, len);
    }
    // A set length cuts or pads the sound, except with a song, which sets its own length.
    if (!has_song && r.length > 0) out.resize(len, 0.0f);
    if (out.empty()) fail(r.where + ": " + r.name + " makes no sound");
    return out;
}

std::vector<int16_t> finish(Buf b, bool loop) {
    // DC blocker; a loop runs through it twice so the filter starts in its steady state.
    const double R = 1.0 - kTau * 12.0 / kRate;
    double x1 = 0, y1 = 0;
    for (int pass = loop ? 2 : 1; pass > 0; --pass) {
        // The filter needs the unfiltered input in both passes. The first pass of a loop only
        // warms up x1 and y1; the last one writes.
        Buf src = b;
        for (size_t i = 0; i < b.size(); ++i) {
            double y = src[i] - x1 + R * y1;
            x1 = src[i];
            y1 = y;
            if (pass == 1) b[i] = float(y);
        }
    }
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    // Silence has to stop here, since the samples are divided by the peak below.
    if (peak <= 0) fail("silent sound");
    if (!loop) {
        // Loops skip the trimming and fades, which would leave a dip or a gap at the seam.
        size_t end = b.size();
        while (end > 1 && std::fabs(b[end - 1]) < peak * 0.001f) --end;  // -60 dB
        // Keeps up to 10 ms after the last audible sample, so the fade-out falls mainly on the
        // quiet end.
        b.resize(std::min(b.size(), end + size_t(0.01 * kRate)));
        size_t in = std::min(b.size() / 4, size_t(0.002 * kRate));
        size_t out = std::min(b.size() / 4, size_t(0.010 * kRate));
        for (size_t i = 0; i < in; ++i) b[i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(in)));
        for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(out)));
        // The fades may have lowered the loudest sample, so the peak is measured again.
        peak = 0;
        for (float v : b) peak = std::max(peak, std::fabs(v));
    }
    // Full scale first, so the levelling starts from the same place for every recipe.
    for (float& v : b) v /= peak;
    db::loudness::normalize(b, kRate);
    std::vector<int16_t> s(b.size());
    // A sample of 1.0 would become 32768, one more than int16_t holds, so both ends are clamped to
    // 32767 in size.
    for (size_t i = 0; i < b.size(); ++i) s[i] = int16_t(std::lround(std::clamp(b[i] * 32768.0, -32767.0, 32767.0)));
    return s;
}
