// The fields a kind writes (core/fields.h) as JSON, for the runner's `state` lines.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "core/fields.h"

namespace db {

// Writes into a JSON object: each value as JSON holds it (a whole number stays whole, a
// float becomes the double it converts to), each key once, the last value kept.
class JsonFieldSink final : public FieldSink {
public:
    explicit JsonFieldSink(nlohmann::json& object);
    void key(std::string_view name) override;
    void null() override;
    void flag(bool v) override;
    void whole(long long v) override;
    void whole_unsigned(unsigned long long v) override;
    void fraction(double v) override;
    void text(std::string_view v) override;
    void begin_list() override;
    void end_list() override;
    void begin_record() override;
    void end_record() override;

private:
    nlohmann::json& put(nlohmann::json v);
    std::vector<nlohmann::json*> open_;  // the record and the lists or records inside it
    std::string key_;
};

// A decoded JSON value written as it is.
void write_field(FieldSink& s, const nlohmann::json& v);

}  // namespace db
