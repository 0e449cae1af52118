// label: markdown_style
#include "core/styling/md4c_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsry {
namespace {

// "Text[2,7) H1 /H" style listing of the events.
std::string describe(std::string_view text) {
    std::vector<MdEvent> ev;
    parse_md_events(text, ev);
    static const char* names[] = {"H",    "/H", "Q",  "/Q",   "Em",   "/Em", "St", "/St", "Del",
                                  "/Del", "A",  "/A", "Text", "Code", "Br",  "Hr", "Task"};
    std::string out;
    for (const MdEvent& e : ev) {
        if (!out.empty()) out += ' ';
        out += names[static_cast<int>(e.kind)];
        if (e.kind == MdEventKind::HeadingStart) out += std::to_string(e.level);
        if (e.kind == MdEventKind::TaskMarker) out += e.checked ? "x" : "-";
        if (e.kind == MdEventKind::Text || e.kind == MdEventKind::InlineCode ||
            e.kind == MdEventKind::Break || e.kind == MdEventKind::TaskMarker)
            out += "[" + std::to_string(e.start) + "," + std::to_string(e.end) + ")";
    }
    return out;
}

TEST(MdEvents, DerivesByteRanges) {
    struct Case {
        std::string text;
        std::string events;
    };
    const std::vector<Case> cases = {
        {"# T", "H1 Text[2,3) /H"},
        {"###### T #", "H6 Text[7,8) /H"},
        {"*a* **b** ~~c~~",
         "Em Text[1,2) /Em Text[3,4) St Text[6,7) /St Text[9,10) Del "
         "Text[12,13) /Del"},
        {"[a](b)", "A Text[1,2) /A"},
        // Inline code ranges cover both backtick runs, also when the parser
        // stripped a padding space or the content is blank.
        {"`x`", "Code[0,3)"},
        {"a ``b`c`` d", "Text[0,2) Code[2,9) Text[9,11)"},
        {"`` a`b ``", "Code[0,9)"},
        {"`  `", "Code[0,4)"},
        {"` `` `", "Code[0,6)"},
        {"`a\rb`", "Code[0,5)"},
        // Breaks come from static strings; their range is the CR and, for a
        // hard break, the spaces or backslash before it.
        {"a\rb", "Text[0,1) Br[1,2) Text[2,3)"},
        {"a  \rb", "Text[0,1) Br[1,4) Text[4,5)"},
        {"a\\\r\nb", "Text[0,1) Br[1,4) Text[4,5)"},
        {"**a**  \rb", "St Text[2,3) /St Br[5,8) Text[8,9)"},
        {std::string("a\0b", 3), "Text[0,1) Text[1,2) Text[2,3)"},
        // Verbatim blocks: the newline the parser adds stands for the line ending.
        {"    code\r\n", "Text[4,8) Text[8,10)"},
        {"<div>\n", "Text[0,5) Text[5,6)"},
        {"a<b>c", "Text[0,1) Text[1,4) Text[4,5)"},
        {"- [ ] a", "Task-[2,5) Text[6,7)"},
        {"> 1. [X] a", "Q Taskx[5,8) Text[9,10) /Q"},
        {"---", "Hr"},
        {"> *q*", "Q Em Text[3,4) /Em /Q"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.text), c.events) << c.text;
}

}  // namespace
}  // namespace tsry
