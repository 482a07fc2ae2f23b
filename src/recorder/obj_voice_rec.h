// The family's recorder, in the parents' corner: one digit at a time, shown with its
// number, a count-in, the recording with its level meter, and the clip played back; any
// digit can be chosen and said again. It also saves the ten as one file and takes such a
// file in, and tells the grown-up when there is no microphone.
#pragma once

#include <string>

#include "core/element.h"

namespace db {

class obj_voice_rec : public Element {
public:
    DB_KIND(obj_voice_rec)
    enum { idle = 0, counting = 1, recording = 2, listening = 3 };  // stage
    enum { mic_asking = 0, mic_ready = 1, mic_none = 2 };           // mic
    enum { t_count = 0, t_take = 1, t_listened = 2 };              // timers
    static constexpr int kCountFrom = 3;
    static constexpr double kCountStep = 0.8 * R;   // frames between the count's ticks
    static constexpr double kTake = 2.0 * R;        // frames a digit is recorded for
    static constexpr const char* kTakeFile = "take.dat";

    int digit = 0;     // the one shown
    int stage = idle;
    int count = 0;     // the count-in's number on show
    float level = 0;   // the microphone's level while recording, 0 to 1
    int mic = mic_asking;
    int have = 0;      // digits recorded whole
    std::string note;  // a word for the grown-up under the card, in the device's language

    void on_create() override;
    void on_screen_enter() override;
    void on_screen_leave() override;
    void on_update() override;
    void on_timer(int n) override;
    void draw() const override;
    bool holds_screen() const override { return stage != idle; }
    int quiet_frames() const override;
    DB_FIELDS(digit, stage, count, level, mic, have, note)

    // What its buttons and keys ask for.
    void record();
    void listen();
    void choose(int d);
    void save();
    void open();
    bool may_record() const { return stage == idle && mic == mic_ready; }
    bool has(int d) const { return (have_mask_ >> d) & 1; }

private:
    void check_microphone();
    void take_done();
    void took(const std::string& file);
    void refresh();
    void next_missing();
    void tell(const char* ru, const char* en, const std::string& more = "");
    unsigned have_mask_ = 0;
    bool advance_ = false;  // after this playback, on to the next digit not yet recorded
};

}  // namespace db
