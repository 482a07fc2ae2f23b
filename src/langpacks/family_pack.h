// "Our voice": the ten digits in the family's own voice, recorded in the parents' corner and
// kept as a voice pack of its own ("family/0.wav" ... "family/9.wav"), offered and played as
// any downloaded pack once all ten are there. Saved as one file, it opens on another device.
#pragma once

#include <string>

namespace db {

class Game;

inline constexpr const char* kFamilyCode = "family";
inline constexpr int kDigits = 10;
// No digit said takes longer; a longer clip is not one of ours.
inline constexpr double kMaxClipSeconds = 4.0;
// The rates a clip may have: what a pack plays.
inline constexpr int kMinClipRate = 8000, kMaxClipRate = 48000;
// The file name it is saved under.
inline constexpr const char* kFamilyFileName = "our-voice.dbvoice";

bool is_family(const std::string& code);
// "family/<d>.wav", and "family/<d>.in" where a file being taken in is written first.
std::string family_file(int digit);
std::string family_staged_file(int digit);

// A clip the pack plays as it is: a whole WAV of 16-bit mono integer PCM at 8 to 48 kHz, no
// longer than kMaxClipSeconds, with the data where the pack reader finds it.
bool voice_clip_ok(const std::string& bytes);
// The stored digit is there and whole; a damaged one counts as missing (it is recorded
// again, never played as noise).
bool family_digit_ok(Game& g, int digit);
int family_digits(Game& g);
bool family_ready(Game& g);

// The ten stored digits as one file; "" unless all ten are whole.
std::string family_pack_file(Game& g);

enum class PackOpen { done, not_ours, damaged, bad_clip, not_kept };
// Checks a file given by the user and, only when the whole of it is a pack of ours with ten
// good clips, keeps them in place of the stored digits.
PackOpen family_pack_open(Game& g, const std::string& bytes);
// The ten clips of such a file, checked as family_pack_open checks them (for tests and
// tools); false with `why` set when it is not one.
bool family_pack_read(const std::string& bytes, std::string (&clips)[kDigits], PackOpen& why);

}  // namespace db
