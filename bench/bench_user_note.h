// Deterministic notes of the shape people's notes have, for the benchmarks
// and the outside measurements: a heading every eight lines or so, each
// section holding paragraphs, bullet, ordered and task lists, tables, fenced
// code and quotes; about a quarter of the lines carry text outside ASCII
// (accented Latin, Cyrillic, CJK, emoji), some whole lines in one script;
// most lines are short, a few paragraphs are kept on one line of up to
// 2,000 characters. About 40 bytes per line, blank lines included (100 MB
// is some 2.5 million lines and 320 thousand headings). Valid UTF-8, LF line
// endings; the same size and seed always give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench_text.h"

namespace tsry::bench {

namespace user_note_detail {

using bench_text_detail::Random;

inline constexpr std::string_view kEnglish[] = {
    "the",     "notes", "meeting",  "project", "draft",   "review", "idea",   "summary",  "week",
    "todo",    "and",   "of",       "to",      "for",     "with",   "from",   "release",  "plan",
    "budget",  "team",  "client",   "design",  "feature", "bug",    "fix",    "test",     "deploy",
    "server",  "call",  "email",    "follow",  "up",      "next",   "steps",  "question", "answer",
    "reading", "book",  "chapter",  "quote",   "travel",  "recipe", "garden", "health",   "workout",
    "journal", "today", "tomorrow", "is",      "was",     "we",     "they",   "it",       "should",
    "could",   "maybe", "decided",  "because", "before",  "after",  "about",  "important"};
inline constexpr std::string_view kAccented[] = {
    "café",    "naïve",     "résumé", "über",   "straße", "façade",  "crème",     "señor",
    "année",   "déjà",      "garçon", "Zürich", "Ærø",    "smörgås", "coöperate", "piñata",
    "fiancée", "Übersicht", "Grüße",  "élève",  "Kraków", "São",     "Paulo",     "naïveté"};
inline constexpr std::string_view kCyrillic[] = {
    "заметка", "проект", "встреча", "неделя", "задача", "список", "итоги",   "план",
    "команда", "сервер", "ошибка",  "тест",   "книга",  "глава",  "сегодня", "завтра",
    "и",       "в",      "на",      "для",    "после",  "перед",  "важно",   "решили"};
inline constexpr std::string_view kCjk[] = {"会議", "記録", "日本語", "予定", "資料", "確認",
                                            "笔记", "项目", "计划",   "问题", "回答", "今天",
                                            "明天", "중요", "회의",   "메모", "東京", "北京",
                                            "设计", "测试", "发布",   "团队", "読書", "旅行"};
inline constexpr std::string_view kEmoji[] = {
    "🙂",   "🚀", "✅",      "📌",  "🎉",           "👍🏽", "🔥", "💡",
    "⚠️", "📅", "❤️", "🇯🇵", "👩‍💻", "☕",        "✨", "🐛"};

template <size_t N>
std::string_view pick(Random& r, const std::string_view (&words)[N]) {
    return words[r.below(N)];
}

// What a line's words are drawn from.
enum class Script { Ascii, Sprinkled, Accented, Cyrillic, Cjk };

// A line's script: half the lines plain ASCII (with the blank lines, three
// in four of all); the rest ASCII with an accented word or an emoji here and
// there, or a whole line of accented Latin, Cyrillic or CJK.
inline Script line_script(Random& r) {
    size_t k = r.below(100);
    if (k < 52) return Script::Ascii;
    if (k < 80) return Script::Sprinkled;
    if (k < 87) return Script::Accented;
    if (k < 94) return Script::Cyrillic;
    return Script::Cjk;
}

inline std::string_view word(Random& r, Script s) {
    switch (s) {
        case Script::Ascii:
            return pick(r, kEnglish);
        case Script::Sprinkled: {
            size_t k = r.below(12);
            if (k == 0) return pick(r, kAccented);
            if (k == 1) return pick(r, kEmoji);
            return pick(r, kEnglish);
        }
        case Script::Accented:
            return r.below(3) == 0 ? pick(r, kEnglish) : pick(r, kAccented);
        case Script::Cyrillic:
            return r.below(10) == 0 ? pick(r, kEmoji) : pick(r, kCyrillic);
        case Script::Cjk:
            return r.below(10) == 0 ? pick(r, kEmoji) : pick(r, kCjk);
    }
    return "";
}

// Appends words until about `chars` characters were added; CJK goes without
// spaces, as it is written. Some words get inline markup.
inline void words(std::string& out, Random& r, Script s, size_t chars) {
    size_t added = 0;
    while (added < chars) {
        if (added > 0 && s != Script::Cjk) {
            out += ' ';
            ++added;
        }
        std::string_view w = word(r, s);
        size_t k = r.below(40);
        const char* open = k == 0 ? "**" : k == 1 ? "*" : k == 2 ? "`" : k == 3 ? "[" : "";
        out += open;
        out += w;
        if (k == 3) {
            std::string_view target = pick(r, kEnglish);
            out += "](https://example.com/";
            out += target;
            out += ')';
            added += 22 + target.size();
        } else {
            out += open;
        }
        // Characters, roughly: a multi-byte letter counts as one.
        for (unsigned char b : w) added += (b & 0xC0) != 0x80;
        added += 2 * std::string_view(open).size();
    }
}

// A paragraph line's length in characters: mostly a wrapped line's, a few
// paragraphs kept on one line of up to 2,000 characters.
inline size_t paragraph_chars(Random& r) {
    size_t k = r.below(100);
    if (k < 2) return 300 + r.below(1671);
    if (k < 10) return 100 + r.below(200);
    return 15 + r.below(60);
}

inline void heading(std::string& out, Random& r) {
    static constexpr size_t kLevels[] = {1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6};
    out.append(kLevels[r.below(std::size(kLevels))], '#');
    out += ' ';
    words(out, r, line_script(r), 8 + r.below(40));
    if (r.below(20) == 0) out += " ##";
    out += '\n';
}

// One block of a section's body, each line ended; no blank line after it.
inline void block(std::string& out, Random& r) {
    size_t kind = r.below(100);
    if (kind < 40) {  // paragraph
        for (size_t i = 0, n = 1 + r.below(3); i < n; ++i) {
            words(out, r, line_script(r), paragraph_chars(r));
            out += '\n';
        }
    } else if (kind < 62) {  // bullet, ordered or task list
        size_t style = r.below(3);
        for (size_t i = 0, n = 2 + r.below(4); i < n; ++i) {
            if (r.below(5) == 0) out += "  ";
            if (style == 0) {
                out += "- ";
            } else if (style == 1) {
                out += std::to_string(i + 1);
                out += ". ";
            } else {
                out += r.below(2) ? "- [x] " : "- [ ] ";
            }
            words(out, r, line_script(r), 10 + r.below(60));
            out += '\n';
        }
    } else if (kind < 74) {  // table
        size_t cols = 2 + r.below(3);
        for (size_t row = 0, rows = 2 + r.below(3); row < rows + 2; ++row) {
            out += '|';
            for (size_t c = 0; c < cols; ++c) {
                if (row == 1) {
                    out += c == 0 ? " :--- |" : " ---: |";
                } else {
                    out += ' ';
                    words(out, r, line_script(r), 3 + r.below(14));
                    out += " |";
                }
            }
            out += '\n';
        }
    } else if (kind < 88) {  // fenced code
        bool tilde = r.below(5) == 0;
        out += tilde ? "~~~" : "```";
        static constexpr std::string_view kLangs[] = {"", "cpp", "python", "sh", "json"};
        out += kLangs[r.below(std::size(kLangs))];
        out += '\n';
        for (size_t i = 0, n = 1 + r.below(6); i < n; ++i) {
            out.append(4 * r.below(3), ' ');
            if (r.below(6) == 0) {
                out += "# ";  // a comment that is no heading inside the block
                words(out, r, line_script(r), 10 + r.below(40));
            } else {
                out += "let ";
                out += pick(r, kEnglish);
                out += " = load(\"";
                out += word(r, line_script(r));
                out += "\", ";
                out += std::to_string(r.below(1000));
                out += ");";
            }
            out += '\n';
        }
        out += tilde ? "~~~\n" : "```\n";
    } else {  // quote
        for (size_t i = 0, n = 1 + r.below(2); i < n; ++i) {
            out += "> ";
            words(out, r, line_script(r), 20 + r.below(80));
            out += '\n';
        }
    }
}

}  // namespace user_note_detail

// Exactly `bytes` bytes of such a note (cut at a character boundary and
// padded with ASCII letters when the cut falls inside one).
inline std::string generate_user_note(size_t bytes, uint64_t seed = 1) {
    using namespace user_note_detail;
    Random r{seed};
    std::string out;
    out.reserve(bytes + 4096);
    while (out.size() < bytes) {
        heading(out, r);
        // Sections of one or two blocks, a blank line after the heading and
        // after each block; now and then one with no blank line under the
        // heading.
        if (r.below(6) != 0) out += '\n';
        for (size_t b = 0, n = 1 + r.below(2); b < n; ++b) {
            block(out, r);
            out += '\n';
        }
    }
    bench_text_detail::cut_to(out, bytes);
    return out;
}

}  // namespace tsry::bench
