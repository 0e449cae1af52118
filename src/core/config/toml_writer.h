// A small TOML writer for the two fixed file layouts (settings.toml and
// session.toml): one "key = value" line at a time, table headers, and the
// quoting rules for keys and strings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tsry {

// A text as a TOML string: a basic string when it needs no escapes; a literal
// string (single quotes) when it holds a backslash or double quote but no
// single quote and no control character other than tab; otherwise a basic
// string with escapes. The text must be valid UTF-8.
std::string toml_string(std::string_view text);

// A key: bare when it is made only of A-Z, a-z, 0-9, "_" and "-" (and not
// empty), else quoted as a string.
std::string toml_key(std::string_view key);

// The shortest decimal that reads back as the same 32-bit float, with ".0"
// appended to whole numbers ("18.0", "17.5", "1e+20", "inf", "nan").
std::string toml_float(float value);

class TomlWriter {
  public:
    // Each writes one line: key, " = ", value, line feed.
    void string(std::string_view key, std::string_view value);
    void boolean(std::string_view key, bool value);
    void float32(std::string_view key, float value);
    void u64(std::string_view key, uint64_t value);
    void i32(std::string_view key, int32_t value);
    void u32(std::string_view key, uint32_t value);
    // A line "key = " followed by a value already in TOML form.
    void raw(std::string_view key, std::string_view toml_value);
    // An array of strings: "[]", "[x]" on one line, or one element per line
    // indented by four spaces, each followed by ",", and "]" on its own line.
    void string_array(std::string_view key, std::span<const std::string> values);

    // An empty line (only when something was written before), then "[path]"
    // or "[[path]]"; the path's segments are keys, joined by ".".
    void table(std::span<const std::string_view> path);
    void array_table(std::span<const std::string_view> path);

    // False once a string that is not valid UTF-8 was given; the text is then
    // not to be used.
    bool ok() const { return ok_; }
    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    void key_prefix(std::string_view key);
    enum class Header : uint8_t { Table, ArrayTable };  // "[path]" or "[[path]]"
    void header(std::span<const std::string_view> path, Header kind);

    std::string out_;
    bool ok_ = true;
};

}  // namespace tsry
