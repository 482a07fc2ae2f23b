/*
 * Runs the recording of ten digits as a small state machine: idle, counting, recording, listening
 * and back to idle, moved on by the timers t_count, t_take and t_listened. A take goes to
 * kTakeFile, digit_clip makes a clip of it, and the clip is stored under family_file(digit) and
 * played back. Buttons and keys act only from idle. have_mask_ and have mirror what is in storage,
 * so refresh() must run after the stored clips change. Outcomes for the user go into note, which
 * draw() wraps below the meter.
 */
#include "recorder/obj_voice_rec.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/font.h"
#include "core/game.h"
#include "core/texts.h"
#include "core/util.h"
#include "langpacks/audio_files.h"
#include "langpacks/family_pack.h"
#include "platform/wav.h"
#include "recorder/voice_take.h"

namespace db {

namespace {
constexpr int kLevelBars = 16;
// The meter's lower end: a level of -48 dB or less lights no bar, 0 dB lights them all.
constexpr double kLevelFloorDb = -48;
constexpr int kAfterPlayback = 12;  // frames after the clip before the next digit shows

// The text in lines that fit max_w at scale k, broken at "#" and between words.
std::vector<std::string> note_lines(const Font& f, Graphics& gfx, const std::string& text, float k,
                                  float max_w) {
    std::vector<std::string> out;
    size_t at = 0;
    // "<=" and not "<", so an empty text still gives one empty line, and so does a "#" at the very
    // end.
    while (at <= text.size()) {
        // With no further "#", find gives npos, and min turns that into the end of the text; the
        // search for a space below is bounded in the same way.
        const size_t hash = std::min(text.find('#', at), text.size());
        std::string line;
        size_t word = at;
        while (word < hash) {
            size_t end = std::min(text.find(' ', word), hash);
            const std::string next = line.empty() ? text.substr(word, end - word)
                                                  : line + " " + text.substr(word, end - word);
            // Only a line that already holds something is broken, so a word wider than max_w gets
            // a line to itself and is not split.
            if (!line.empty() && font_text_width(f, next, gfx) * k > max_w) {
                out.push_back(line);
                line = text.substr(word, end - word);
            } else {
                line = next;
            }
            word = end + 1;
        }
        out.push_back(line);
        at = hash + 1;
    }
    return out;
}

// How long a stored clip plays, in frames.
double family_clip_frames(Game& g, const std::string& file) {
    auto bytes = g.p.storage->read_all(file, 1u << 21);
    auto s = bytes ? wav_duration(*bytes) : std::nullopt;
    // A clip that cannot be read or measured counts as 0 frames, so listening then ends after
    // kAfterPlayback alone. A clip of 1.5 seconds gives 1.5 * R.
    return s ? *s * R : 0;
}
}  // namespace

void obj_voice_rec::on_create() {
    note.clear();
    // Before next_missing(), which needs to know what is recorded.
    refresh();
    next_missing();
}

// Replaces the note shown. `more` is added as it is, so the caller chooses its language; a "#" in
// it starts a new line.
void obj_voice_rec::tell(const char* ru, const char* en, const std::string& more) {
    note = device_text(g(), ru, en) + more;
}

void obj_voice_rec::refresh() {
    // One bit for each digit: with only 0 and 3 recorded the mask is 1 + 8 = 9. It is complete
    // before the loop that counts.
    have_mask_ = 0;
    for (int d = 0; d < kDigits; ++d)
        if (family_digit_ok(g(), d)) have_mask_ |= 1u << d;
    have = 0;
    for (int d = 0; d < kDigits; ++d) have += has(d);
}

// The first digit from the one shown on that is not recorded yet; the one shown when all are.
void obj_voice_rec::next_missing() {
    // Goes round past 9: from digit 8 with only 2 missing it tries 8, 9, 0, 1 and stops at 2.
    for (int i = 0; i < kDigits; ++i) {
        const int d = (digit + i) % kDigits;
        if (!has(d)) {
            digit = d;
            return;
        }
    }
}

void obj_voice_rec::on_screen_enter() {
    Game& gm = g();
    // What a run killed while recording or taking a file in left behind.
    Storage& st = *gm.p.storage;
    if (st.exists(kTakeFile)) st.remove(kTakeFile);
    for (int d = 0; d < kDigits; ++d)
        if (st.exists(family_staged_file(d))) st.remove(family_staged_file(d));
    gm.p.rec->probe();
    check_microphone();
}

void obj_voice_rec::on_update() {
    Game& gm = g();
    check_microphone();
    // Zero outside a take, so the meter is dark then.
    level = stage == recording ? gm.p.rec->level() : 0;
    // A file that is too big goes on as empty bytes, and took() answers it like the others. Files
    // that come while the recorder is busy are dropped there.
    for (const UserFile& f : gm.in.files) took(f.too_big ? std::string() : f.bytes);
}

// The meter follows the microphone in every frame of a take, and the browser's answer about
// the microphone comes with no input.
int obj_voice_rec::quiet_frames() const {
    return stage == recording || mic == mic_asking ? 0 : kQuietAlways;
}

// What the recorder service says of the microphone, and a word for the grown-up when that
// changes.
void obj_voice_rec::check_microphone() {
    Game& gm = g();
    // Once the answer is known it is asked for again only when idle, so a microphone pulled out
    // during a take does not change the caption or the note until the take is over.
    if (mic == mic_asking || stage == idle) {
        const int was = mic;
        const Recorder::Mic m = gm.p.rec->microphone();
        mic = m == Recorder::Mic::ready ? mic_ready : m == Recorder::Mic::none ? mic_none : mic_asking;
        // This runs in every update, so it speaks only on a change; otherwise it would keep
        // overwriting the other notes. A microphone that turns up after none was found clears the
        // note about it.
        if (mic != was) {
            sd(gm, mic == mic_ready  ? "our voice: a microphone"
                   : mic == mic_none ? "our voice: no microphone"
                                     : "our voice: asking for the microphone");
            if (mic == mic_none)
                tell("Микрофон не найден. Подключите его или откройте файл, записанный на другом "
                     "устройстве.",
                     "No microphone found. Connect one, or open a file recorded on another device.");
            else if (was == mic_none)
                note.clear();
        }
    }
}

void obj_voice_rec::record() {
    if (!may_record()) return;
    note.clear();
    stage = counting;
    // record() makes the first tick itself and on_timer the rest. Counting from 3, the ticks sound
    // at 3, 2 and 1, and recording starts when the count reaches 0, three steps after the press.
    count = kCountFrom;
    snd(g(), "snd_clock");
    set_timer(t_count, kCountStep);
    sd(g(), "our voice: " + std::to_string(digit) + ", counting in");
}

void obj_voice_rec::on_timer(int n) {
    Game& gm = g();
    if (n == t_count) {
        if (--count > 0) {
            snd(gm, "snd_clock");
            set_timer(t_count, kCountStep);
            return;
        }
        // No sound from here on: the microphone would keep it.
        stage = recording;
        gm.p.rec->start_rec(kTakeFile);
        // A take has a fixed length: it ends with this timer, or earlier when the screen is left.
        set_timer(t_take, kTake);
    } else if (n == t_take) {
        // The recorder has to stop before take_done() reads the file.
        gm.p.rec->stop_rec();
        take_done();
    } else if (n == t_listened) {
        stage = idle;
        // Set only after a new take. Listening again to a stored clip leaves the card on its
        // digit.
        if (advance_) {
            advance_ = false;
            next_missing();
            // True also when one of ten existing digits was recorded anew; next_missing() then
            // stays on that digit.
            if (have == kDigits)
                tell("Все десять записаны: «Наш голос» теперь есть среди языков.",
                     "All ten are recorded: \"Our voice\" is among the languages now.");
        }
    }
}

void obj_voice_rec::take_done() {
    Game& gm = g();
    Storage& st = *gm.p.storage;
    // A take that cannot be read becomes an empty string here. An empty clip means that no voice
    // was found.
    const std::string clip = digit_clip(st.read_all(kTakeFile, 1u << 24).value_or(""));
    // Removed before the clip is judged, so none of the ways out below leaves the raw take behind.
    st.remove(kTakeFile);
    // Idle already here, so that both early returns leave the buttons usable; a kept clip moves on
    // to listening further down.
    stage = idle;
    if (clip.empty()) {
        sd(gm, "our voice: nothing heard for " + std::to_string(digit));
        tell("Ничего не слышно. Попробуйте ещё раз, поближе к микрофону.",
             "Nothing was heard. Try again, a little closer to the microphone.");
        return;
    }
    const std::string file = family_file(digit);
    // The folder has to be there before the write. If either fails, the note says so and nothing
    // is played.
    if (!st.make_parent(file) || !st.write(file, clip)) {
        sd(gm, "our voice: cannot keep " + file);
        tell("Не удалось сохранить запись: память устройства заполнена?",
             "The recording could not be kept: is the device's storage full?");
        return;
    }
    refresh();
    // Frames back to seconds, rounded to two decimals: 1.234 becomes 123.4, then 123, then 1.23.
    sd(gm, "our voice: " + std::to_string(digit) + " recorded, " +
               to_text(std::round(family_clip_frames(gm, file) / R * 100) / 100) + " s");
    advance_ = true;
    stage = listening;
    play_file(gm, file);
    // The end of playback is reckoned from the clip's length, not asked of the player: a clip of
    // one second gives R + 12 frames.
    set_timer(t_listened, family_clip_frames(gm, file) + kAfterPlayback);
}

void obj_voice_rec::listen() {
    if (stage != idle || !has(digit)) return;
    note.clear();
    // Keeps on_timer from moving to another digit when this playback ends.
    advance_ = false;
    stage = listening;
    play_file(g(), family_file(digit));
    set_timer(t_listened, family_clip_frames(g(), family_file(digit)) + kAfterPlayback);
}

void obj_voice_rec::choose(int d) {
    if (stage != idle || d < 0 || d >= kDigits) return;
    digit = d;
    // The note about a missing microphone stays, because check_microphone() gives it only once,
    // when the state changes.
    if (mic != mic_none) note.clear();
}

void obj_voice_rec::save() {
    if (stage != idle) return;
    Game& gm = g();
    const std::string bytes = family_pack_file(gm);
    // Empty bytes are taken to mean that the set is not complete.
    if (bytes.empty()) {
        tell("Сначала запишите все десять цифр.", "Record all ten digits first.");
        return;
    }
    // Gives back where the file went, for the note, or "" on failure. In a browser that is only
    // the file's name.
    const std::string where = gm.p.sys->save_file(kFamilyFileName, bytes);
    sd(gm, where.empty() ? "our voice: not saved" : "our voice: saved, " + std::to_string(bytes.size()) + " bytes");
    if (where.empty())
        tell("Файл не удалось сохранить.", "The file could not be saved.");
    else
        tell("Сохранено: ", "Saved: ", where + device_text(gm, "#Откройте этот файл в Dialbee на другом устройстве.",
                                                            "#Open it in Dialbee on another device."));
}

void obj_voice_rec::open() {
    if (stage != idle) return;
    // This only opens a chooser, where there is one. The file itself comes later through in.files,
    // as a dropped one does, and on_update() passes it to took().
    if (g().p.sys->pick_file())
        tell("Выберите файл «Нашего голоса».", "Choose the \"Our voice\" file.");
    else
        tell("Перетащите файл «Нашего голоса» в это окно.", "Drop the \"Our voice\" file on this window.");
}

void obj_voice_rec::took(const std::string& bytes) {
    Game& gm = g();
    if (stage != idle) return;
    const PackOpen r = family_pack_open(gm, bytes);
    // Indexed by the value of PackOpen, so the words must stand in the order of that enum, and a
    // new result needs its own entry.
    static const char* const kWhy[] = {"done", "not ours", "damaged", "a clip is not a voice",
                                       "not kept"};
    sd(gm, std::string("our voice: a file, ") + kWhy[static_cast<int>(r)]);
    switch (r) {
        case PackOpen::done:
            // Only this case changes the stored clips, so only this one reads them again; the card
            // then starts over at 0.
            refresh();
            digit = 0;
            tell("«Наш голос» взят из файла: все десять цифр.", "\"Our voice\" is taken from the file: all ten digits.");
            break;
        case PackOpen::not_ours:
            tell("Это не файл «Нашего голоса». Ничего не изменилось.",
                 "This is not an \"Our voice\" file. Nothing was changed.");
            break;
        case PackOpen::damaged:
        // The user gets the same note for both; the log line above tells them apart.
        case PackOpen::bad_clip:
            tell("Файл повреждён. Ничего не изменилось: сохраните его ещё раз.",
                 "The file is damaged. Nothing was changed: save it again.");
            break;
        case PackOpen::not_kept:
            tell("Не удалось сохранить: память устройства заполнена?",
                 "It could not be kept: is the device's storage full?");
            break;
    }
}

void obj_voice_rec::on_screen_leave() {
    // Left mid-take (the back key): nothing half-made is kept.
    if (stage == recording) {
        // Stopped first, so the recorder is done with the file before it is removed. Counting in
        // has no file yet, and a clip being listened to is already stored.
        g().p.rec->stop_rec();
        g().p.storage->remove(kTakeFile);
    }
}

void obj_voice_rec::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const Font f0{};
    const float cx = gm.room_w() / 2;
    font_draw(f0, gfx, device_text(gm, "Наш голос", "Our voice"), {{cx, 128}, {1.1f, 1.1f}},
              HAlign::center, VAlign::middle, {c_ink});
    font_draw(f0, gfx,
              device_text(gm, "Цифры от 0 до 9 вашим голосом", "The digits 0 to 9 in your own voice"),
              {{cx, 172}, {0.42f, 0.42f}}, HAlign::center, VAlign::middle, {c_ink, 0.85f});

    const SpriteDef& card = db::sprite(gm, "spr_voice_card");
    gfx.draw_sprite(card, stage == recording ? 1 : 0, {{cx, y}}, {});
    const Font big{&db::sprite(gm, "spr_font_dialer"), 10};
    font_draw(big, gfx, std::to_string(digit), {{cx, y - 22}, {1.25f, 1.25f}}, HAlign::center,
              VAlign::middle, {});
    // The first match wins: the running stage comes before the microphone, and the microphone
    // before whether the digit is recorded.
    const char* caption =
        stage == counting    ? device_text(gm, "Приготовьтесь…", "Get ready…")
        : stage == recording ? device_text(gm, "Говорите!", "Speak now!")
        : stage == listening ? device_text(gm, "Слушайте", "Listen")
        : mic == mic_none    ? device_text(gm, "Нет микрофона", "No microphone")
        : mic == mic_asking  ? device_text(gm, "Разрешите микрофон", "Allow the microphone")
        : has(digit)         ? device_text(gm, "Записано. Ещё раз?", "Recorded. Again?")
                             : device_text(gm, "Назовите эту цифру", "Say this digit");
    font_draw(f0, gfx, caption, {{cx, y + 72}, {0.55f, 0.55f}}, HAlign::center, VAlign::middle, {});
    if (stage == counting) {
        const SpriteDef& bubble = db::sprite(gm, "spr_voice_count");
        gfx.draw_sprite(bubble, 0, {{cx + 128, y - 70}}, {});
        font_draw(f0, gfx, std::to_string(count), {{cx + 128, y - 70}}, HAlign::center,
                  VAlign::middle, {c_ink});
    }

    // The level meter: bars by decibels, green, then yellow, then red near the top.
    const float my = y + 150, bw = 16, gap = 6, x0 = cx - kLevelBars * (bw + gap) / 2;
    // The logarithm of 0 has no finite value, so silence is set to the floor directly.
    const double db_level = level > 0 ? 20 * std::log10(level) : kLevelFloorDb;
    // A level of 0.1 is -20 dB, which is 28 / 48 of the range; times 16 bars that is 9.33, and
    // adding 0.5 before the cut rounds it to 9. The clamp holds louder or quieter levels to 16 and
    // 0 bars.
    const int lit = static_cast<int>(std::clamp((db_level - kLevelFloorDb) / -kLevelFloorDb, 0.0, 1.0) * kLevelBars + 0.5);
    for (int i = 0; i < kLevelBars; ++i) {
        // Each bar has a slot of 22, so the row of 16 begins 176 left of the middle; half a gap
        // centres the bar in its slot. Heights rise from 12 to 42 on a common base line.
        const float bx = x0 + i * (bw + gap) + gap / 2, h = 12 + 2.0f * i;
        const Color on = i < 10 ? Color{108, 198, 68} : i < 14 ? Color{255, 201, 60} : Color{255, 122, 89};
        gfx.draw_rect({bx, my + 20 - h}, {bx + bw, my + 20},
                      {i < lit ? on : Color{215, 200, 180}, i < lit ? 1.0f : 0.6f});
    }
    if (note.empty()) return;
    float ly = my + 52;
    // Wrapped at 0.42, the scale the lines are drawn at; if the two differed, lines could run past
    // the margins.
    for (const std::string& line : note_lines(f0, gfx, note, 0.42f, gm.room_w() - 60)) {
        font_draw(f0, gfx, line, {{cx, ly}, {0.42f, 0.42f}}, HAlign::center, VAlign::middle,
                  {c_ink});
        ly += 26;
    }
}

}  // namespace db
