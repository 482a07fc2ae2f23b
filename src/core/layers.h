// Depth layers, from the bottom up: every element's depth comes from here, so how the
// screens stack reads in one place. Larger is drawn later (on top); ties in element order.
#pragma once

namespace db::layer {

inline constexpr int dispatcher = -1000000;  // the touch dispatcher: first in order, draws nothing
inline constexpr int background = -100000;
inline constexpr int call_controls = 10;      // the incoming slider, the hang-up button
inline constexpr int lang_toggle = 100;       // the picker's toggle and its dimming
inline constexpr int lang_rows = 200;         // the flags and the status rows over it
inline constexpr int parents_drawer = 500;
inline constexpr int parents_button = 510;    // rides on the drawer
inline constexpr int covers = 900;            // the top and bottom covers
inline constexpr int back_button = 1000;
inline constexpr int exit_prompt = 4000;
inline constexpr int rating = 6000;           // the rating dialog and its comment window
inline constexpr int rating_controls = 6001;
inline constexpr int gate = 7000;             // over the rating, whose links it guards
inline constexpr int house_ad = 100000;       // covers everything else
inline constexpr int message = 200000;        // over everything, the house ad included

// What the screens rely on.
static_assert(background < call_controls && lang_rows > lang_toggle && parents_button > parents_drawer);
static_assert(covers < back_button && back_button < exit_prompt);
static_assert(rating < rating_controls && rating_controls < gate && gate < house_ad && house_ad < message);

}  // namespace db::layer
