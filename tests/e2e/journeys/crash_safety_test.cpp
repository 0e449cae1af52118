// label: e2e
// links: tsry_journey
// timeout: 1800
// (21 starts of the program on a 20 MB note, each driven through xdotool:
// 13 minutes on a machine at load 55-68, past the journeys' 5.)
// The program killed while autosave writes a 20 MB note, again and again at
// random moments of the write: the note always holds the whole old or the
// whole new text.
#include <gtest/gtest.h>

#include <random>

#include "support/journey.h"

namespace tsry::journey {
namespace {

class CrashSafety : public JourneyTest {
  public:
    // Names of the save's temporary files in the workspace (".tmp" and six
    // letters or digits).
    std::vector<std::string> temp_files() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(j.work()))
            if (e.path().filename().string().rfind(".tmp", 0) == 0) out.push_back(e.path());
        return out;
    }
    // Waits (polling every millisecond) until a save has begun writing.
    // Autosave writes once the note has loaded and the typed key has been
    // handled: at the start of a loaded run (load 34, eight journeys
    // starting beside it) that took past 10 s.
    static constexpr std::chrono::seconds kSaveBegins{60};
    bool save_begun(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (!temp_files().empty()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Starts the program on the note and types a character at its start. The
    // title shows while the note may still be loading (a slow build takes a
    // while over 20 MB), and typing is allowed then: the start is the one
    // place that does not move as the rest arrives.
    void edit(const std::string& note, char c) {
        ASSERT_TRUE(j.start({note})) << j.problem();
        ASSERT_EQ(j.wait_title("crash.md \u2014 Tessary", 30s), "crash.md \u2014 Tessary");
        j.keys({"ctrl+Home"});
        j.type(std::string(1, c));
    }
};

TEST_F(CrashSafety, KilledWhileAutosaveWritesABigNote) {
    const std::string note = j.work("crash.md");
    std::string text;
    {
        const std::string line = "a line of a big note that autosave writes again and again\n";
        text.reserve((20u << 20) + 64);
        while (text.size() < (20u << 20)) text += line;
        write_file(note, text);
    }

    // One save to its end: how long a write of the note takes.
    edit(note, 'a');
    ASSERT_TRUE(save_begun(kSaveBegins)) << "autosave never started";
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_until([&] { return temp_files().empty(); }, 30s)) << "the save never ended";
    const auto write = std::chrono::steady_clock::now() - began;
    text.insert(text.begin(), 'a');
    ASSERT_EQ(read_file(note), text) << "the save wrote something else";
    j.stop();

    std::mt19937 random(std::random_device{}());
    const auto span = std::max<std::chrono::steady_clock::duration>(write * 6 / 5, 2ms);
    std::uniform_int_distribution<int64_t> moment(0, span.count());
    int old_kept = 0, new_kept = 0;
    for (int round = 0; round < 20; ++round) {
        const char c = char('b' + round);
        edit(note, c);
        ASSERT_TRUE(save_begun(kSaveBegins)) << "round " << round << ": autosave never started";
        std::this_thread::sleep_for(std::chrono::steady_clock::duration(moment(random)));
        j.stop();  // SIGKILL
        const std::string now = read_file(note);
        if (now == text) {
            ++old_kept;
        } else {
            ASSERT_EQ(now.size(), text.size() + 1) << "round " << round << ": a partial note";
            ASSERT_TRUE(now == c + text) << "round " << round << ": neither the old nor the new";
            text = now;
            ++new_kept;
        }
        // What a killed save leaves behind is a temporary file, never the note.
        for (const std::string& t : temp_files()) std::filesystem::remove(t);
    }
    std::cout << "write of 20 MB: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(write).count()
              << " ms; kills that kept the old text: " << old_kept << ", the new: " << new_kept
              << "\n";
}

}  // namespace
}  // namespace tsry::journey
