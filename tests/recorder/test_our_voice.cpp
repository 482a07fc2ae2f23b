// "Our voice": a grown-up records the ten digits in the parents' corner; the pack is offered
// in the picker once all ten are whole and plays as any pack; it survives restarts and
// damage, and travels to another device as one file that is checked before it is kept.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/loudness.h"
#include "langpacks/family_pack.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "parents/parents_support.h"
#include "platform/sim/scripted_http.h"
#include "platform/wav.h"
#include "recorder/obj_voice_btn.h"
#include "recorder/obj_voice_key.h"
#include "recorder/obj_voice_rec.h"
#include "recorder/voice_take.h"

namespace fs = std::filesystem;
using namespace db;
using dbt::App;

namespace {

constexpr int kRate = 22050;

// What the microphone hears: for each digit two seconds, a hum of 0.6 s in the middle,
// each digit's at a pitch of its own.
std::vector<int16_t> ten_digits(int amplitude = 12000) {
    std::vector<int16_t> s;
    for (int d = 0; d < kDigits; ++d) {
        std::vector<int16_t> seg(2 * kRate, 0);
        const double f = 300 + 40 * d;
        for (int i = kRate / 2; i < kRate * 11 / 10; ++i) {
            const double env = std::sin(M_PI * (i - kRate / 2) / (0.6 * kRate));
            seg[i] = static_cast<int16_t>(amplitude * env * std::sin(2 * M_PI * f * i / kRate));
        }
        s.insert(s.end(), seg.begin(), seg.end());
    }
    return s;
}

std::string put_file(const dbt::TempDir& d, const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(d.file(name)).parent_path());
    std::ofstream(d.file(name), std::ios::binary) << bytes;
    return d.file(name);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SimConfig heard_by(const dbt::TempDir& d, bool with_mic = true) {
    SimConfig c;
    c.storage = d.path();
    if (with_mic) {
        c.opt.microphone = put_file(d, "mic.wav", wav_bytes(ten_digits(), kRate));
    }
    return c;
}

obj_voice_btn* voice_button(App& a, int what) {
    obj_voice_btn* out = nullptr;
    a.g().each<obj_voice_btn>([&](obj_voice_btn& b) {
        if (b.what == what) out = &b;
    });
    return out;
}

obj_voice_key* key_of(App& a, int digit) {
    obj_voice_key* out = nullptr;
    a.g().each<obj_voice_key>([&](obj_voice_key& k) {
        if (k.digit == digit) out = &k;
    });
    return out;
}

// One take of the digit on the card, from the press to the end of its playback.
void take(App& a) {
    auto* b = voice_button(a, obj_voice_btn::record);
    a.tap(b->x, b->y);
    a.frames(static_cast<int>(obj_voice_rec::kCountFrom * obj_voice_rec::kCountStep +
                              obj_voice_rec::kTake) + 100);
}

App& open_recorder(App& a) {
    a.boot().frames(2);
    a.g().goto_room(Room::room_voice);
    a.frames(3);
    return a;
}

std::vector<std::string> offered_codes(App& a) {
    a.g().goto_room(Room::room_lang);
    a.frames(10);
    std::vector<std::string> out;
    a.g().each<obj_english>([&](obj_english& f) { out.push_back(f.code); });
    return out;
}

std::vector<std::string> sounded_files(const std::vector<json>& sounds) {
    std::vector<std::string> out;
    for (auto& s : sounds)
        if (s.contains("file")) out.push_back(s["file"]);
    return out;
}

// As loud as the app's own sounds, no peak above their ceiling.
void expect_levelled(const std::string& wav) {
    WavFormat f;
    const auto s = wav_samples(wav, &f).value_or(std::vector<int16_t>{});
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_NEAR(loudness::measure(s, f.rate), loudness::kTargetLufs, 0.5);
    EXPECT_LE(peak, std::lround(32767 * std::pow(10, loudness::kPeakCeilingDb / 20)) + 1);
}

}  // namespace

// Through the runner, with a WAV file as the microphone: the corner's button, the ten
// digits one after the other, then the picker's "Our voice" and the voice mode, whose keys
// (the phone book's 345 among them) speak in the family's voice; a later start keeps it all.
TEST(OurVoice, TenDigitsRecordedThroughTheRunnerSpeakOnTheKeys) {
    dbt::TempDir d;
    const std::string mic = put_file(d, "mic.wav", wav_bytes(ten_digits(), kRate));
    const std::string store = d.file("store");
    fs::create_directories(store);
    std::ofstream(store + "/mod.ini") << "[main]\nidle=\"0\"\n";
    const std::vector<std::string> args = {"--storage", store, "--microphone", mic};
    auto corner = dbt::run_sim("2 goto room_pk\n5 dump\n", args);
    auto btn = dbt::element_of(dbt::state_at(corner.lines, 5), "obj_our_voice");
    ASSERT_FALSE(btn.is_null());
    auto at = [](const json& e) {
        return std::to_string(e["x"].get<float>()) + " " + std::to_string(e["y"].get<float>());
    };
    std::string script = "2 goto room_pk\n10 tap " + at(btn) + "\n20 dump\n";
    auto rec = dbt::run_sim(script, args);
    json record_btn;
    const json on_screen = dbt::state_at(rec.lines, 20);
    for (auto& e : on_screen["elements"])
        if (e["kind"] == "obj_voice_btn" && e["fields"]["what"] == int{obj_voice_btn::record}) record_btn = e;
    ASSERT_FALSE(record_btn.is_null());
    for (int i = 0; i < kDigits; ++i) script += std::to_string(30 + 400 * i) + " tap " + at(record_btn) + "\n";
    script += "4100 dump\n4110 goto room_lang\n4140 dump\n";
    auto all = dbt::run_sim(script, args);
    auto lines = all.lines;
    int starts = 0;
    for (auto& r : all.events("rec")) starts += r["op"] == "start_rec";
    EXPECT_EQ(starts, kDigits);
    auto recorder = dbt::element_of(dbt::state_at(lines, 4100), "obj_voice_rec");
    EXPECT_EQ(recorder["fields"]["have"], kDigits);
    for (int digit = 0; digit < kDigits; ++digit) {
        SCOPED_TRACE(digit);
        const std::string clip = file_bytes(store + "/family/" + std::to_string(digit) + ".wav");
        ASSERT_TRUE(voice_clip_ok(clip));
        // Trimmed to the hum and a little around it, and as loud as the app's sounds.
        EXPECT_NEAR(*wav_duration(clip), 0.6 + 0.15, 0.05);
        expect_levelled(clip);
    }
    json family_flag;
    const json picker = dbt::state_at(lines, 4140);
    for (auto& e : picker["elements"])
        if (e["kind"] == "obj_english" && e["fields"]["code"] == kFamilyCode) family_flag = e;
    ASSERT_FALSE(family_flag.is_null());
    EXPECT_EQ(family_flag["fields"]["ready"], 1);

    // The flag, the mode key (notes, then voices), then 3, 4, 5: character 2's number.
    auto play = dbt::run_sim("2 goto room_lang\n30 tap " + at(family_flag) +
                                 "\n100 tap 470 905\n110 tap 480 435\n120 tap 96 545\n130 tap 288 545\n140 dump\n",
                             args);
    EXPECT_EQ(sounded_files(play.events("sound")),
              (std::vector<std::string>{"family/3.wav", "family/4.wav", "family/5.wav"}));
    EXPECT_EQ(dbt::element_of(dbt::state_at(play.lines, 140), "obj_dialer")["fields"]["img"], 2);

    auto later = dbt::run_sim("10 tap 288 545\n20 dump\n", args);
    EXPECT_EQ(dbt::state_at(later.lines, 20)["app"]["current_mod"], kFamilyCode);
    EXPECT_EQ(sounded_files(later.events("sound")), std::vector<std::string>{"family/5.wav"});
}

// The silence around a word goes and the word is levelled; a room with nothing said (or
// only its hum) gives no clip at all.
TEST(OurVoice, TakesAreTrimmedAndLevelled) {
    struct Case {
        const char* what;
        int lead, sound, tail;  // milliseconds
        int amplitude;
        bool clip;
    } cases[] = {{"a word in the middle", 500, 600, 900, 6000, true},
                 {"a word from the first sample", 0, 400, 300, 20000, true},
                 {"a word to the last sample", 300, 400, 0, 800, true},
                 {"silence", 2000, 0, 0, 0, false},
                 {"a quiet room's hum", 0, 2000, 0, 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> s(static_cast<size_t>((c.lead + c.sound + c.tail) * kRate / 1000), 0);
        const size_t from = static_cast<size_t>(c.lead * kRate / 1000), n = static_cast<size_t>(c.sound * kRate / 1000);
        for (size_t i = 0; i < n; ++i)
            s[from + i] = static_cast<int16_t>(c.amplitude * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate));
        const std::string clip = digit_clip(wav_bytes(s, kRate));
        ASSERT_EQ(!clip.empty(), c.clip);
        if (!c.clip) continue;
        EXPECT_TRUE(voice_clip_ok(clip));
        const double secs = *wav_duration(clip);
        EXPECT_GE(secs, c.sound / 1000.0 - 0.011);
        EXPECT_LE(secs, c.sound / 1000.0 + 0.03 + 0.12 + 0.011);
        expect_levelled(clip);
    }

    // The rates: a take slower than a pack plays is no clip; a faster one is halved until the
    // pack plays it. Either way what comes out is a clip the pack takes.
    for (int rate : {4000, 7999, 8000, 48000, 48001, 96000, 192000}) {
        SCOPED_TRACE(rate);
        std::vector<int16_t> s(static_cast<size_t>(rate), 0);  // a second: a word in the middle
        for (size_t i = s.size() / 4; i < s.size() * 3 / 4; ++i)
            s[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
        const std::string clip = digit_clip(wav_bytes(s, rate));
        ASSERT_EQ(clip.empty(), rate < kMinClipRate);
        if (clip.empty()) continue;
        EXPECT_TRUE(voice_clip_ok(clip));
        EXPECT_LE(wav_format(clip)->rate, kMaxClipRate);
    }
}

// Without a microphone the grown-up is told so and nothing records; a file can still be
// opened. With a microphone that hears nothing, the take is refused and nothing is kept.
TEST(OurVoice, NoMicrophoneOrNothingHeard) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "a silent microphone" : "no microphone");
        dbt::TempDir d;
        SimConfig c = heard_by(d, false);
        c.opt.microphone = present ? "" : "none";
        App a(c);
        open_recorder(a);
        auto* r = a.first<obj_voice_rec>();
        EXPECT_EQ(r->mic, present ? obj_voice_rec::mic_ready : obj_voice_rec::mic_none);
        const size_t m = a.mark();
        take(a);
        EXPECT_EQ(a.events_since(m, "rec").size(), present ? 2u : 0u);  // start_rec, stop_rec
        EXPECT_FALSE(fs::exists(d.file("family/0.wav")));
        EXPECT_FALSE(fs::exists(d.file(obj_voice_rec::kTakeFile)));
        EXPECT_NE(r->note.find(present ? "Nothing was heard" : "No microphone"), std::string::npos) << r->note;
        EXPECT_TRUE(voice_button(a, obj_voice_btn::open)->usable());
    }
}

// Any single digit can be said again: only its clip changes.
TEST(OurVoice, AgainForOneDigit) {
    dbt::TempDir d;
    App a(heard_by(d));
    open_recorder(a);
    for (int i = 0; i < kDigits; ++i) take(a);
    ASSERT_EQ(a.first<obj_voice_rec>()->have, kDigits);
    std::string before[kDigits];
    for (int i = 0; i < kDigits; ++i) before[i] = file_bytes(d.file(family_file(i)));
    auto* k3 = key_of(a, 3);
    a.tap(k3->x, k3->y).frames(2);
    EXPECT_EQ(a.first<obj_voice_rec>()->digit, 3);
    const size_t m = a.mark();
    take(a);  // the microphone has gone round to the hum of 0
    EXPECT_EQ(sounded_files(a.events_since(m, "sound")).back(), family_file(3));
    for (int i = 0; i < kDigits; ++i)
        if (i == 3)
            EXPECT_NE(file_bytes(d.file(family_file(i))), before[i]);
        else
            EXPECT_EQ(file_bytes(d.file(family_file(i))), before[i]) << i;
    EXPECT_EQ(a.first<obj_voice_rec>()->digit, 3);  // all there: it stays where it was
}

namespace {
enum class ClipDamage { random_bytes, truncated, folder, stereo, too_long, missing };
const char* damage_name(ClipDamage d) {
    switch (d) {
        case ClipDamage::random_bytes: return "random bytes";
        case ClipDamage::truncated: return "truncated";
        case ClipDamage::folder: return "a folder";
        case ClipDamage::stereo: return "stereo";
        case ClipDamage::too_long: return "too long";
        case ClipDamage::missing: return "missing";
    }
    return "";
}

// A whole pack in storage, the family's voice chosen and the voice mode on.
void store_pack(const dbt::TempDir& d) {
    for (int i = 0; i < kDigits; ++i) {
        std::vector<int16_t> s(kRate / 2);
        for (size_t j = 0; j < s.size(); ++j) s[j] = static_cast<int16_t>(9000 * std::sin(j * 0.05 * (i + 1)));
        put_file(d, family_file(i), wav_bytes(s, kRate));
    }
    put_file(d, "lang.ini", "[main]\nlang=\"family\"\n");
    put_file(d, "mod.ini", "[main]\nmode=\"2\"\nidle=\"0\"\n");
}
}  // namespace

// A digit that storage damaged counts as missing: the pack is not offered, its key plays
// nothing (never noise) while the others speak, and the recorder asks for it again.
TEST(OurVoice, ADamagedDigitIsMissingNotNoise) {
    for (ClipDamage how : {ClipDamage::random_bytes, ClipDamage::truncated, ClipDamage::folder, ClipDamage::stereo,
                       ClipDamage::too_long, ClipDamage::missing}) {
        SCOPED_TRACE(damage_name(how));
        dbt::TempDir d;
        store_pack(d);
        const std::string f = d.file(family_file(4)), was = file_bytes(f);
        std::mt19937 rng(4);
        switch (how) {
            case ClipDamage::random_bytes: {
                std::string b(was.size(), '\0');
                for (auto& c : b) c = static_cast<char>(rng());
                put_file(d, family_file(4), b);
                break;
            }
            case ClipDamage::truncated: put_file(d, family_file(4), was.substr(0, was.size() / 2)); break;
            case ClipDamage::folder:
                fs::remove(f);
                fs::create_directories(f);
                break;
            case ClipDamage::stereo:
                put_file(d, family_file(4), wav_bytes(std::vector<int16_t>(kRate, 3000), kRate, 2));
                break;
            case ClipDamage::too_long:
                put_file(d, family_file(4), wav_bytes(std::vector<int16_t>(5 * kRate, 3000), kRate));
                break;
            case ClipDamage::missing: fs::remove(f); break;
        }
        App a(heard_by(d, false));
        dbt::boot_shut(a);  // the drawer, out at the start, lies over key 4
        ASSERT_EQ(a.app().current_mod, kFamilyCode);
        for (auto [x, digit] : {std::pair{480.f, 3}, {96.f, 4}}) {
            const size_t m = a.mark();
            a.tap(x, digit == 3 ? 435.f : 545.f).frames(2);
            const auto played = sounded_files(a.events_since(m, "sound"));
            if (digit == 4)
                EXPECT_TRUE(played.empty());
            else
                EXPECT_EQ(played, std::vector<std::string>{family_file(3)});
        }
        const auto offered = offered_codes(a);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), kFamilyCode), 0);
        a.g().goto_room(Room::room_voice);
        a.frames(3);
        auto* r = a.first<obj_voice_rec>();
        EXPECT_EQ(r->have, kDigits - 1);
        EXPECT_EQ(r->digit, 4);  // the first not recorded
        EXPECT_FALSE(voice_button(a, obj_voice_btn::save)->usable());
    }
}

namespace {
// The pack of one device, saved through the recorder's button into the runner's downloads.
std::string saved_pack(const dbt::TempDir& d) {
    store_pack(d);
    SimConfig c = heard_by(d, false);
    c.opt.downloads = d.file("downloads");
    fs::create_directories(c.opt.downloads);
    App a(c);
    open_recorder(a);
    auto* save = voice_button(a, obj_voice_btn::save);
    EXPECT_TRUE(save->usable());
    const size_t m = a.mark();
    a.tap(save->x, save->y).frames(2);
    auto saves = a.events_since(m, "save");
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_NE(a.first<obj_voice_rec>()->note.find("Saved: "), std::string::npos);
    return file_bytes(c.opt.downloads + "/" + kFamilyFileName);
}

std::string with_hash(std::string body) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : body) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i) body.push_back(static_cast<char>((h >> (8 * i)) & 0xff));
    return body;
}
}  // namespace

// Saved as one file on one device and dropped on another, it becomes that device's voice,
// clip for clip; offered in its picker at once.
TEST(OurVoice, SavedOnOneDeviceOpenedOnAnother) {
    dbt::TempDir grandma, child;
    const std::string file = saved_pack(grandma);
    ASSERT_FALSE(file.empty());
    App a(heard_by(child, false));
    open_recorder(a);
    auto* open = voice_button(a, obj_voice_btn::open);
    size_t m = a.mark();
    a.tap(open->x, open->y).frames(1);
    EXPECT_EQ(a.events_since(m, "pick").size(), 1u);
    a.w->input->give(UserFile{kFamilyFileName, file, false});
    a.frames(2);
    EXPECT_EQ(a.first<obj_voice_rec>()->have, kDigits);
    for (int i = 0; i < kDigits; ++i)
        EXPECT_EQ(file_bytes(child.file(family_file(i))), file_bytes(grandma.file(family_file(i)))) << i;
    const auto offered = offered_codes(a);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), kFamilyCode), 1);
}

// A file that is not a whole pack of ours is refused as a whole: the voice that was there
// stays clip for clip, and the grown-up is told why.
TEST(OurVoice, AFileThatIsNotAWholePackChangesNothing) {
    dbt::TempDir src;
    const std::string good = saved_pack(src);
    ASSERT_GT(good.size(), 100u);
    const std::string body = good.substr(0, good.size() - 8);
    const size_t first_clip = 16 + 4;
    std::string stereo_pack = body.substr(0, 16);
    for (int i = 0; i < kDigits; ++i) {
        const std::string clip = wav_bytes(std::vector<int16_t>(kRate / 2, 2000), kRate, i == 6 ? 2 : 1);
        for (int b = 0; b < 4; ++b) stereo_pack.push_back(static_cast<char>((clip.size() >> (8 * b)) & 0xff));
        stereo_pack += clip;
    }
    std::string flipped = good;
    flipped[first_clip + 100] ^= 0x10;
    struct Case {
        const char* what;
        std::string bytes;
        bool too_big;
        const char* told;
    } cases[] = {
        {"empty", "", false, "not an \"Our voice\" file"},
        {"a picture", dbt::kTinyPng, false, "not an \"Our voice\" file"},
        {"cut short", good.substr(0, good.size() / 2), false, "damaged"},
        {"one byte changed", flipped, false, "damaged"},
        {"without its check", body, false, "damaged"},
        {"a stereo clip", with_hash(stereo_pack), false, "damaged"},
        {"more after it", good + "x", false, "damaged"},
        {"too big to read", "", true, "not an \"Our voice\" file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dbt::TempDir d;
        put_file(d, family_file(2), wav_bytes(std::vector<int16_t>(kRate / 4, 1234), kRate));
        App a(heard_by(d, false));
        open_recorder(a);
        a.w->input->give(UserFile{"x.dbvoice", c.bytes, c.too_big});
        a.frames(2);
        auto* r = a.first<obj_voice_rec>();
        EXPECT_NE(r->note.find(c.told), std::string::npos) << r->note;
        EXPECT_EQ(r->have, 1);
        std::vector<std::string> left;
        for (auto& e : fs::recursive_directory_iterator(d.file("family")))
            left.push_back(fs::relative(e.path(), d.path()).generic_string());
        EXPECT_EQ(left, std::vector<std::string>{family_file(2)});
    }
}

// The family's code is the app's own: a server's (or a stored list's) language of that name
// is not offered, and the list request does not tell the server the family's voice is in use.
TEST(OurVoice, TheServerNeitherOffersNorHearsTheFamilysVoice) {
    dbt::TempDir d;
    store_pack(d);
    SimConfig c = heard_by(d, false);
    c.opt.network = true;
    ScriptedHttp* http = nullptr;
    c.http_factory = [&](Storage& st) {
        auto h = std::make_unique<ScriptedHttp>(st);
        h->answer("get_list.php", R"([[1,"English","en"],[2,"Family","family"],[5,"Deutsch","de"],["f","0.wav"]])");
        http = h.get();
        return h;
    };
    App a(c);
    a.boot().frames(2);
    const auto offered = offered_codes(a);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), kFamilyCode), 1);  // ours, once
    EXPECT_EQ(offered.back(), kFamilyCode);
    bool asked = false;
    for (auto& url : http->requested)
        if (url.find("get_list.php") != std::string::npos) {
            asked = true;
            EXPECT_NE(url.find("ln=en&"), std::string::npos) << url;
        }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(a.has_debug("refused language code \"family\": the family's own"));
}
