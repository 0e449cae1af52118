// label: workspace
// Which reported changes can alter the scan's list of notes or a folder's
// tree listing: a save's temporary file and the rename over a listed note
// alter neither; anything that may add or remove a note or a row does.
#include "core/workspace/change_reach.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

using Kind = WatchChange::Kind;

TEST(ChangeReach, ScanIsAskedForOnlyWhenItsAnswerCanChange) {
    const std::vector<std::string> last{"a.md", "notes/b.md"};
    struct Case {
        Kind kind;
        const char* path;
        bool running;  // a scan is under way
        bool reaches;
    };
    const Case cases[] = {
        // A save: its temporary file comes and goes, the note is renamed over.
        {Kind::Created, ".tmpAb12Cd", false, false},
        {Kind::Modified, "notes/.tmpAb12Cd", false, false},
        {Kind::Removed, ".tmpAb12Cd", false, false},
        {Kind::Created, "a.md", false, false},
        {Kind::Modified, "notes/b.md", false, false},
        {Kind::Modified, "./notes//b.md", false, false},
        // Another scan may have read the folder while the note was away.
        {Kind::Created, "a.md", true, true},
        {Kind::Modified, "a.md", true, false},
        // Notes that come, go or are not listed yet.
        {Kind::Removed, "a.md", false, true},
        {Kind::Created, "c.md", false, true},
        {Kind::Modified, "c.md", false, true},
        // Anything may be a folder with notes in it.
        {Kind::Created, "new folder", false, true},
        {Kind::Removed, "notes", false, true},
        // What the scan never enters or lists.
        {Kind::Created, ".git/x.md", false, false},
        {Kind::Removed, "node_modules", false, false},
        {Kind::Created, "src/target/x.md", false, false},
        {Kind::Created, "Target/x.md", false, true},
        // A note's name wins over a skipped folder's: ".x.md" is listed.
        {Kind::Created, ".x.md", false, true},
        {Kind::Missed, "", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change_reaches_scan({c.kind, c.path}, last, c.running), c.reaches)
            << static_cast<int>(c.kind) << " " << c.path << (c.running ? " running" : "");
}

TEST(ChangeReach, ListingIsAskedForOnlyWhenItsRowsCanChange) {
    const std::vector<FolderEntry> listing{{"notes/sub", true}, {"notes/a.md", false}};
    struct Case {
        Kind kind;
        const char* path;
        bool running;  // a listing of the folder is under way
        bool reaches;
    };
    const Case cases[] = {
        {Kind::Created, "notes/.tmpAb12Cd", false, false},
        {Kind::Removed, "notes/.tmpAb12Cd", false, false},
        {Kind::Created, "notes/.hidden", false, false},
        {Kind::Created, "notes/a.md", false, false},
        {Kind::Modified, "notes/a.md", false, false},
        {Kind::Modified, "notes/sub", false, false},
        {Kind::Created, "notes/a.md", true, true},
        {Kind::Removed, "notes/a.md", false, true},
        {Kind::Created, "notes/b.md", false, true},
        {Kind::Created, "notes/plain.txt", false, true},  // may be a folder
        {Kind::Missed, "", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change_reaches_listing({c.kind, c.path}, listing, c.running), c.reaches)
            << static_cast<int>(c.kind) << " " << c.path << (c.running ? " running" : "");
}

}  // namespace
}  // namespace tsry
