// What a kind shows of itself in the runner's `state` lines: its fields by name, each a
// flag, a number, a text, or a list or record of them. The sink is ours, not a JSON
// library's, so that the kinds' headers compile without one; the trace side turns what it
// is given into JSON in one place (core/fields_json.cpp).
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class FieldSink {
public:
    virtual ~FieldSink() = default;
    // The name of the next value, inside a record (a kind's fields are one).
    virtual void key(std::string_view name) = 0;
    // Values, each the next of the open list or the named one of the open record.
    virtual void null() = 0;
    virtual void flag(bool v) = 0;
    virtual void whole(long long v) = 0;
    virtual void whole_unsigned(unsigned long long v) = 0;
    virtual void fraction(double v) = 0;
    virtual void text(std::string_view v) = 0;
    virtual void begin_list() = 0;
    virtual void end_list() = 0;
    virtual void begin_record() = 0;
    virtual void end_record() = 0;

    template <class T>
    void field(std::string_view name, const T& v);
};

// How a value is written: these overloads, and one beside any type of ours that a kind
// shows (found by argument-dependent lookup).
inline void write_field(FieldSink& s, bool v) { s.flag(v); }
template <std::signed_integral T>
void write_field(FieldSink& s, T v) {
    s.whole(v);
}
template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
void write_field(FieldSink& s, T v) {
    s.whole_unsigned(v);
}
template <std::floating_point T>
void write_field(FieldSink& s, T v) {
    s.fraction(static_cast<double>(v));
}
inline void write_field(FieldSink& s, const std::string& v) { s.text(v); }
inline void write_field(FieldSink& s, const char* v) { s.text(v); }

template <class Items>
void write_list(FieldSink& s, const Items& items) {
    s.begin_list();
    for (const auto& item : items) write_field(s, item);
    s.end_list();
}
template <class T>
void write_field(FieldSink& s, const std::vector<T>& v) {
    write_list(s, v);
}
template <class T, std::size_t N>
void write_field(FieldSink& s, const std::array<T, N>& v) {
    write_list(s, v);
}
template <class T, std::size_t N>
void write_field(FieldSink& s, const T (&v)[N]) {
    write_list(s, v);
}
// A small record shown as a list of its members, in order.
template <class... T>
void write_tuple(FieldSink& s, const T&... members) {
    s.begin_list();
    (write_field(s, members), ...);
    s.end_list();
}

template <class T>
void FieldSink::field(std::string_view name, const T& v) {
    key(name);
    write_field(*this, v);
}

}  // namespace db
