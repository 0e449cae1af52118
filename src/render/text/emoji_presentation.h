// Whether a character is drawn as an emoji by default (Unicode's
// Emoji_Presentation property), as ICU answers it.
#pragma once

namespace tsry {

// ICU reads this property from its data file, which costs the first frame
// about 190 kB of that file's pages for a single interface symbol; the
// interface's own symbols are answered from a table of ours first.
bool has_emoji_presentation(char32_t c);

}  // namespace tsry
