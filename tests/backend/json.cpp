/*
 * Builds JSON values and writes them as compact text with no whitespace. A Json holds null, a
 * bool, an integer, a double, a string, or a shared_ptr to an array or to an object kept as
 * ordered key-value pairs. push and set turn a null value into an empty array or object on first
 * use and throw logic_error on any other kind. dump serializes through a recursive write.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace standin {

Json &Json::push(Json v)
{
    if (isNull())
        v_ = std::make_shared<Array>();
    auto *a = std::get_if<std::shared_ptr<Array>>(&v_);
    if (!a)
        throw std::logic_error("Json::push on a non-array");
    (*a)->push_back(std::move(v));
    return *this;
}

Json &Json::set(const std::string &key, Json v)
{
    if (isNull())
        v_ = std::make_shared<Object>();
    auto *o = std::get_if<std::shared_ptr<Object>>(&v_);
    if (!o)
        throw std::logic_error("Json::set on a non-object");
    // Linear search: setting an existing key replaces its value in place, so each key appears once
    // and keeps the position of its first set.
    for (auto &kv : **o) {
        if (kv.first == key) {
            kv.second = std::move(v);
            return *this;
        }
    }
    (*o)->emplace_back(key, std::move(v));
    return *this;
}

size_t Json::size() const
{
    if (auto *a = std::get_if<std::shared_ptr<Array>>(&v_))
        return (*a)->size();
    if (auto *o = std::get_if<std::shared_ptr<Object>>(&v_))
        return (*o)->size();
    return 0;
}

const Json &Json::at(size_t i) const
{
    auto *a = std::get_if<std::shared_ptr<Array>>(&v_);
    // Throws out_of_range for a value that is not an array as well as for an index past the end.
    if (!a || i >= (*a)->size())
        throw std::out_of_range("Json::at");
    return (**a)[i];
}

std::string Json::dump() const
{
    std::string out;
    write(out);
    return out;
}

void appendJsonString(std::string &out, const std::string &s)
{
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

void Json::write(std::string &out) const
{
    if (std::holds_alternative<std::monostate>(v_)) {
        out += "null";
    } else if (auto *b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto *i = std::get_if<int64_t>(&v_)) {
        out += std::to_string(*i);
    } else if (auto *d = std::get_if<double>(&v_)) {
        double x = *d;
        // JSON has no NaN or infinity, so those are written as 0. -0.0 compares equal to 0, so the
        // assignment turns it into +0.
        if (!std::isfinite(x))
            x = 0;
        if (x == 0)
            x = 0;  // no "-0"
        char buf[64];
        // to_chars with no format writes the shortest text that reads back to the same double, for
        // example "0.1" for 0.1 and "2" for 2.0.
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        out.append(buf, r.ptr);
    } else if (auto *s = std::get_if<std::string>(&v_)) {
        appendJsonString(out, *s);
    } else if (auto *a = std::get_if<std::shared_ptr<Array>>(&v_)) {
        out.push_back('[');
        bool first = true;
        for (const auto &e : **a) {
            if (!first)
                out.push_back(',');
            first = false;
            e.write(out);
        }
        out.push_back(']');
    } else if (auto *o = std::get_if<std::shared_ptr<Object>>(&v_)) {
        out.push_back('{');
        bool first = true;
        for (const auto &kv : **o) {
            if (!first)
                out.push_back(',');
            first = false;
            appendJsonString(out, kv.first);
            out.push_back(':');
            kv.second.write(out);
        }
        out.push_back('}');
    }
}

}  // namespace standin
