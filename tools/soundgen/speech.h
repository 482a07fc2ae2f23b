// Spoken words: runs espeak-ng (argument vector, no shell) and brings its output to 48 kHz.
#pragma once
#include <string>
#include <vector>

#include "recipe.h"

// Settings read from the say line: text, voice, pitch, speed, amp, gap.
std::vector<float> speak(const std::string& espeak, const Params& p, int rate);

// Band-limited resampling (windowed sinc).
std::vector<float> resample(const std::vector<float>& in, int from, int to);
