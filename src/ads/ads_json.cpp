/*
 * Decodes server documents and reads their numbers leniently, giving nullopt rather than zero for
 * what is missing or malformed, so callers can tell the two apart.
 */
#include "ads/ads_json.h"

#include "core/util.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace db {

std::optional<nlohmann::json> decode_object(const std::string& text, bool as_written) {
    // The brace must be the very first character; even a leading space makes the text no document.
    if (text.empty() || text[0] != '{') return std::nullopt;
    auto j = as_written ? parse_json_numbers_as_written(text) : parse_json(text);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string json_text(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) return number_text(v.get<double>());
    return v.dump();
}

std::optional<double> json_number(const nlohmann::json& obj, const std::string& key) {
    if (!obj.is_object() || !obj.contains(key)) return std::nullopt;
    const auto& v = obj[key];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        char* end = nullptr;
        // The whole text must be a finite number: "12" gives 12, while "12px", "inf" and an empty
        // text give nullopt.
        double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str() && *end == '\0' && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

std::optional<double> json_whole(const nlohmann::json& obj, const std::string& key) {
    auto d = json_number(obj, key);
    if (!d || std::floor(*d) != *d) return std::nullopt;
    return d;
}

std::string number_text(double v) {
    // Below 1e15 a whole value fits long long and prints plainly, 3.0 as "3"; others take the
    // stream's default format.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

}  // namespace db
