// The TOML writer shared by settings.toml and session.toml.
#include "core/config/toml_writer.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/check.h"
#include "base/utf8.h"

namespace tsry {
namespace {

// A control character that TOML strings cannot hold unescaped (tab aside).
bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void append_basic_escaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (is_control(c)) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

template <class Int>
std::string int_text(Int v) {
    // 32 bytes hold the at most 20 digits and sign of any 64-bit integer, so the check only guards
    // the bound.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    TSRY_CHECK(ec == std::errc(), "integer formatting");
    return std::string(buf, end);
}

bool valid_utf8(std::string_view s) {
    return check_utf8(s).state == Utf8State::Complete;
}

}  // namespace

std::string toml_string(std::string_view text) {
    bool quote_or_backslash = false;
    bool control = false;  // a control character other than tab
    bool tab = false;
    bool single_quote = false;
    // One scan records which kinds of special character the text holds, and the quoting form is
    // then chosen from those flags.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            quote_or_backslash = true;
        else if (c == '\t')
            tab = true;
        else if (is_control(c))
            control = true;
        else if (c == '\'')
            single_quote = true;
    }
    std::string out;
    // Nothing needs escaping, so the text goes in plain double quotes; a single quote is fine
    // here.
    if (!quote_or_backslash && !control && !tab) {
        out.reserve(text.size() + 2);
        out += '"';
        out += text;
        out += '"';
    } else if (quote_or_backslash && !single_quote && !control) {
        // Windows paths and the backslash shortcuts read best unescaped.
        out.reserve(text.size() + 2);
        // A literal string cannot hold a single quote or a control other than tab, which is why
        // those cases fall to the escaped form. C:\dir is written 'C:\dir'.
        out += '\'';
        out += text;
        out += '\'';
    } else {
        // Everything else, such as text with both a backslash and a single quote, gets every
        // special byte escaped.
        append_basic_escaped(out, text);
    }
    return out;
}

std::string toml_key(std::string_view key) {
    // Keys made only of ASCII letters, digits, '_' and '-' stay bare. Anything else, the empty key
    // included, is quoted, so a.b becomes "a.b" instead of a dotted key.
    bool bare = !key.empty();
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) bare = false;
    }
    if (bare) return std::string(key);
    std::string out;
    append_basic_escaped(out, key);
    return out;
}

std::string toml_float(float value) {
    // nan and inf are TOML's spellings of the special float values, and the sign is kept.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    TSRY_CHECK(ec == std::errc(), "float formatting");
    std::string out(buf, end);
    // to_chars gives the shortest text that reads back as the same float, which has no point for
    // whole values. 18.0f gives "18", so ".0" is added to make TOML read a float, not an integer;
    // "1e+20" already has an 'e' and is kept.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

void TomlWriter::key_prefix(std::string_view key) {
    // Invalid text only clears ok_ and the line is still written, so callers check ok() once at
    // the end, as session_to_toml and settings_to_toml do.
    if (!valid_utf8(key)) ok_ = false;
    out_ += toml_key(key);
    out_ += " = ";
}

void TomlWriter::raw(std::string_view key, std::string_view toml_value) {
    key_prefix(key);
    out_ += toml_value;
    out_ += '\n';
}

void TomlWriter::string(std::string_view key, std::string_view value) {
    if (!valid_utf8(value)) ok_ = false;
    raw(key, toml_string(value));
}

void TomlWriter::boolean(std::string_view key, bool value) {
    raw(key, value ? "true" : "false");
}
void TomlWriter::float32(std::string_view key, float value) {
    raw(key, toml_float(value));
}
void TomlWriter::u64(std::string_view key, uint64_t value) {
    raw(key, int_text(value));
}
void TomlWriter::i32(std::string_view key, int32_t value) {
    raw(key, int_text(value));
}
void TomlWriter::u32(std::string_view key, uint32_t value) {
    raw(key, int_text(value));
}

void TomlWriter::string_array(std::string_view key, std::span<const std::string> values) {
    for (const auto& v : values)
        if (!valid_utf8(v)) ok_ = false;
    key_prefix(key);
    // An empty array or a single value stays on one line. Longer lists put one value per line,
    // each with a trailing comma, which TOML accepts.
    if (values.empty()) {
        out_ += "[]\n";
    } else if (values.size() == 1) {
        out_ += '[';
        out_ += toml_string(values[0]);
        out_ += "]\n";
    } else {
        out_ += "[\n";
        for (const auto& v : values) {
            out_ += "    ";
            out_ += toml_string(v);
            out_ += ",\n";
        }
        out_ += "]\n";
    }
}

void TomlWriter::header(std::span<const std::string_view> path, Header kind) {
    const bool array = kind == Header::ArrayTable;
    // A blank line separates each header from what came before, except at the very start of the
    // output.
    if (!out_.empty()) out_ += '\n';
    out_ += array ? "[[" : "[";
    // Path parts are joined with '.', each quoted as needed by toml_key. {"split", "Pane", "tabs"}
    // gives [[split.Pane.tabs]] as an array table.
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) out_ += '.';
        if (!valid_utf8(path[i])) ok_ = false;
        out_ += toml_key(path[i]);
    }
    out_ += array ? "]]\n" : "]\n";
}

void TomlWriter::table(std::span<const std::string_view> path) {
    header(path, Header::Table);
}
void TomlWriter::array_table(std::span<const std::string_view> path) {
    header(path, Header::ArrayTable);
}

}  // namespace tsry
