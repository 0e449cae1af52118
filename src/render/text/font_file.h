// FreeType faces read from their files with positional reads instead of a
// mapping of the whole file. A face needs a few scattered pieces of its file
// (character map, metrics, the outlines it draws, the layout tables), and
// with a mapping every first touch brought in the 64 kB around it: the four
// interface fonts of the first frame kept about 1.1 MB of font files
// resident. Read, a face holds what FreeType and HarfBuzz asked for, and a
// few blocks of the file for FreeType's many small reads.
// A font file shortened or replaced while it is open (a package upgrade)
// then fails those reads instead of faulting the program (SIGBUS).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace tsry {

// Face `index` of the font file at path, opened through FT_Open_Face on a
// stream of reads from the file; null when the file cannot be opened or
// FreeType takes no face from it. FT_Done_Face closes the file.
FT_Face open_font_face(FT_Library library, const std::string& path, FT_Long index);

}  // namespace tsry
