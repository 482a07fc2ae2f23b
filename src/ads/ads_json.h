// JSON values as the ads server sends them: numbers may come as texts and back.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace db {

// Decodes a text beginning with "{" into an object; nullopt for no document. With
// as_written, numbers with a fraction or exponent keep their text (parse_json_numbers_as_written).
std::optional<nlohmann::json> decode_object(const std::string& text, bool as_written = false);
// A value's text form: a text as it is, anything else as JSON writes it.
std::string json_text(const nlohmann::json& v);
// A number, or a text holding one.
std::optional<double> json_number(const nlohmann::json& obj, const std::string& key);
// The same, only when it is a whole number (a count, a length).
std::optional<double> json_whole(const nlohmann::json& obj, const std::string& key);
// A number in decimal, without a fraction when it has none.
std::string number_text(double v);

}  // namespace db
