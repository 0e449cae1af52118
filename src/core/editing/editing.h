// The Markdown editing operations, in one include: character edits and
// pairing, list continuation, line-wise edits and word queries.
#pragma once

#include "core/editing/line_edits.h"
#include "core/editing/list_continuation.h"
#include "core/editing/text_edits.h"
#include "core/editing/words.h"
