/*
 * Builds JSON from a stream of keys and values, and can replay decoded JSON into such a stream.
 * The stack of open containers decides where a value lands: appended to a list, or stored in a
 * record under the last key. Each begin call needs its matching end call.
 */
#include "core/fields_json.h"

#include <cassert>

namespace db {

using json = nlohmann::json;

// Keeps a pointer to object, which must outlive the sink. Keys already in it stay; a null or other
// non-object value is replaced by an empty record.
JsonFieldSink::JsonFieldSink(json& object) {
    if (!object.is_object()) object = json::object();
    open_.push_back(&object);
}

// Returns the stored value, not the argument, so that begin_list and begin_record can push its
// address. That address holds because the outer container gets no additions until the inner one is
// closed.
json& JsonFieldSink::put(json v) {
    json& into = *open_.back();
    if (into.is_array()) {
        into.push_back(std::move(v));
        return into.back();
    }
    return into[key_] = std::move(v);
}

void JsonFieldSink::key(std::string_view name) { key_ = name; }
void JsonFieldSink::null() { put(nullptr); }
void JsonFieldSink::flag(bool v) { put(v); }
void JsonFieldSink::whole(long long v) { put(v); }
void JsonFieldSink::whole_unsigned(unsigned long long v) { put(v); }
void JsonFieldSink::fraction(double v) { put(v); }
void JsonFieldSink::text(std::string_view v) { put(std::string(v)); }
void JsonFieldSink::begin_list() { open_.push_back(&put(json::array())); }
void JsonFieldSink::begin_record() { open_.push_back(&put(json::object())); }

void JsonFieldSink::end_list() {
    assert(open_.size() > 1 && open_.back()->is_array());
    open_.pop_back();
}

void JsonFieldSink::end_record() {
    assert(open_.size() > 1 && open_.back()->is_object());
    open_.pop_back();
}

void write_field(FieldSink& s, const json& v) {
    switch (v.type()) {
        case json::value_t::boolean: s.flag(v.get<bool>()); break;
        case json::value_t::number_integer: s.whole(v.get<long long>()); break;
        case json::value_t::number_unsigned: s.whole_unsigned(v.get<unsigned long long>()); break;
        case json::value_t::number_float: s.fraction(v.get<double>()); break;
        case json::value_t::string: s.text(v.get_ref<const std::string&>()); break;
        case json::value_t::array:
            s.begin_list();
            for (auto& item : v) write_field(s, item);
            s.end_list();
            break;
        case json::value_t::object:
            s.begin_record();
            for (auto& [k, item] : v.items()) {
                s.key(k);
                write_field(s, item);
            }
            s.end_record();
            break;
        default: s.null(); break;  // null, and what no text holds (binary, discarded)
    }
}

}  // namespace db
