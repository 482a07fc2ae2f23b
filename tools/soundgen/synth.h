// Turns recipes into sample buffers (floats at 48 kHz, not yet levelled).
#pragma once
#include <string>
#include <vector>

#include "recipe.h"

constexpr int kRate = 48000;
using Buf = std::vector<float>;

struct Context {
    const Book* book = nullptr;
    std::string espeak;  // absolute path of the espeak-ng program
};

// Mixes every line of the recipe. Loops are mixed around their length, so a tail that
// runs past the end sounds at the start and the loop point is seamless.
Buf render(const Recipe& r, const Context& ctx);

// Level and edges: DC removed, trailing silence cut (not for loops), short fades (not for
// loops), brought to the app's one loudness (core/loudness.h). Returns 16-bit samples.
std::vector<int16_t> finish(Buf b, bool loop);

// Frequency of a note name such as C5, F#4, Bb3 (A4 = 440 Hz); throws on anything else.
double note_hz(const std::string& name, const std::string& where);
