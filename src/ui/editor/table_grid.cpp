// Snapping a table row to its cells: clusters are visited from left to
// right by their position, whatever order the engine keeps them in.
#include "ui/editor/table_grid.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/display_cells.h"
#include "base/utf8.h"

namespace tsry {
namespace {

constexpr float kMinCellEm = 0.4f;

// Glyphs that sit next to each other in run.glyphs and share a start byte form one cluster and are
// moved together.
struct Cluster {
    size_t first = 0;  // first glyph of the cluster in run.glyphs
    size_t end = 0;    // one past its last glyph
};

// cells_before[b]: display cells of the line's characters before byte b.
std::vector<uint64_t> cells_before(std::string_view line) {
    // Each byte inside a multi-byte character gets the count that includes the whole character, so
    // a byte range cut mid-character still counts it fully; out[0] stays 0.
    std::vector<uint64_t> out(line.size() + 1, 0);
    CellCounter counter;
    size_t off = 0;
    while (off < line.size()) {
        const size_t start = off;
        counter.add(utf8_decode_lossy(line, off));
        for (size_t b = start + 1; b <= off; ++b) out[b] = counter.cells();
    }
    return out;
}

void snap_run(LayoutRun& run, std::string_view line, float cell) {
    auto& glyphs = run.glyphs;
    std::vector<Cluster> clusters;
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j].start == glyphs[i].start) ++j;
        clusters.push_back({i, j});
        i = j;
    }
    // Sorting by each head glyph's x gives left-to-right order, and stable_sort keeps clusters at
    // equal x in their stored order.
    std::stable_sort(clusters.begin(), clusters.end(), [&](const Cluster& a, const Cluster& b) {
        return glyphs[a.first].x < glyphs[b.first].x;
    });
    const std::vector<uint64_t> before = cells_before(line);
    auto cells_at = [&](uint32_t b) { return before[std::min<size_t>(b, line.size())]; };
    // pen is where the next cluster's cells begin; it starts at the leftmost glyph, so the row
    // keeps its left edge.
    float pen = clusters.empty() ? 0 : glyphs[clusters.front().first].x;
    for (const Cluster& c : clusters) {
        const LayoutGlyph& head = glyphs[c.first];
        // A head glyph with an empty byte range gets zero cells, so its cluster shrinks to no
        // width and pen does not move.
        const uint64_t n = head.end > head.start ? cells_at(head.end) - cells_at(head.start) : 0;
        const float want = static_cast<float>(n) * cell;
        float natural = 0;
        for (size_t i = c.first; i < c.end; ++i) natural += glyphs[i].w;
        const float move = pen - head.x;
        const float centre = (want - natural) / 2;
        for (size_t i = c.first; i < c.end; ++i) {
            glyphs[i].x += move;
            glyphs[i].x_offset += centre;
        }
        // Example with an 8-pixel cell: a 2-cell cluster 14 pixels wide wants 16, gets x_offset +=
        // 1 to centre it, its last glyph widens by 2, and pen moves on by 16.
        glyphs[c.end - 1].w += want - natural;
        pen += want;
    }
    float width = 0;
    for (const LayoutGlyph& g : glyphs) width = std::max(width, g.x + g.w);
    run.width = width;
}

}  // namespace

std::optional<float> snap_table_row_to_cells(TextLayout& row) {
    const LayoutGlyph* first = nullptr;
    for (const LayoutRun& run : row.runs) {
        if (run.glyphs.empty()) continue;
        first = &*std::min_element(
            run.glyphs.begin(), run.glyphs.end(),
            [](const LayoutGlyph& a, const LayoutGlyph& b) { return a.x < b.x; });
        break;
    }
    if (!first) return std::nullopt;
    const float cell = first->w;
    // The negated comparison also rejects a NaN width.
    if (!(cell >= kMinCellEm * first->font_size)) return std::nullopt;
    // Each run is snapped against the text of its own line, because the glyphs' start and end
    // bytes index into that text.
    for (LayoutRun& run : row.runs) snap_run(run, text_line(row, run.line), cell);
    note_runs_changed(row);
    return cell;
}

}  // namespace tsry
