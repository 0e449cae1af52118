// label: clipboard
// links: tsry_journey
// timeout: 180
// The X11 clipboard client against a real X server (an Xvfb of each test's
// own) with xclip as the other program, and small X clients of the test's
// own where an owner must misbehave in a way xclip never does: send a small
// text in INCR pieces, stay silent, or stop halfway.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/clipboard/clipboard_x11.h"
#include "support/journey.h"
#include "support/x11_selection_notify.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;
using journey::environment;
using journey::finish;
using journey::launch;
using journey::read_file;
using journey::wait_until;
using journey::write_file;

// Text of the given length in bytes: lines of ASCII with a two-byte and a
// four-byte character in each, cut so that the length is exact and the
// text stays valid UTF-8.
std::string text_of(size_t bytes) {
    const std::string line =
        "The quick brown fox jumps over the lazy dog \u00e9 \U0001F600 0123456789\n";
    std::string s;
    s.reserve(bytes + line.size());
    while (s.size() + line.size() <= bytes) s += line;
    while (s.size() < bytes) s += 'x';
    return s;
}

class X11ClipboardTest : public ::testing::Test {
  public:
    void SetUp() override { ASSERT_TRUE(display.ready()) << display.problem(); }

    // What `xclip -o` prints for the target (its default when empty), and
    // its exit status.
    std::string xclip_out(const std::string& target = "", int* code = nullptr) {
        const std::string file = dir.at("out-" + std::to_string(++outputs_));
        pid_t pid = launch_xclip_out(file, target);
        const int rc = finish(pid, 120s);
        if (code) *code = rc;
        return read_file(file);
    }
    pid_t launch_xclip_out(const std::string& file, const std::string& target = "") {
        std::vector<std::string> argv = {"/usr/bin/xclip", "-selection", "clipboard", "-o"};
        if (!target.empty()) argv.insert(argv.end(), {"-t", target});
        return launch(argv, environment({}), file);
    }
    // `xclip -i` with the bytes, offered as the target (xclip's default
    // when empty).
    void xclip_in(const std::string& bytes, const std::string& target = "") {
        write_file(dir.at("in"), bytes);
        std::vector<std::string> extra;
        if (!target.empty()) extra = {"-t", target};
        ASSERT_TRUE(journey::xclip_in(display, dir.at("in"), extra));
    }

    journey::VirtualDisplay display{640, 480, journey::WindowManager::None};
    TempFolder dir;
    std::unique_ptr<Clipboard> clipboard = make_x11_clipboard();

  private:
    int outputs_ = 0;
};

TEST_F(X11ClipboardTest, TextsCrossBothWaysByteForByte) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "a"},
        {"an emoji", "\U0001F600"},
        // The client hands line breaks over as they are; the paste command
        // converts them to the note's line ending.
        {"CR LF lines", "one\r\ntwo\r\n\r\nthree"},
        {"one byte below 1 MiB", text_of(1048575)},
        {"1 MiB, where xclip starts sending in INCR pieces", text_of(1048576)},
        {"20 MB, more than one X request", text_of(20'000'000)},
        {"100 MB", text_of(100'000'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the program to xclip.
        ASSERT_TRUE(clipboard->set_text(c.bytes).ok());
        int code = 0;
        const std::string out = xclip_out("", &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(out.size(), c.bytes.size());
        EXPECT_TRUE(out == c.bytes);
        // The program reads its own text back without asking X.
        auto own = clipboard->get_text();
        if (c.bytes.empty()) {
            ASSERT_FALSE(own.ok());
            EXPECT_EQ(own.error(), kClipboardEmpty);
        } else {
            ASSERT_TRUE(own.ok()) << own.error();
            EXPECT_TRUE(*own == c.bytes);
        }

        // From xclip to the program.
        xclip_in(c.bytes);
        auto got = clipboard->get_text();
        if (c.bytes.empty()) {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error(), kClipboardEmpty);
            continue;
        }
        ASSERT_TRUE(got.ok()) << got.error();
        EXPECT_EQ(got->size(), c.bytes.size());
        EXPECT_TRUE(*got == c.bytes);
    }
}

TEST_F(X11ClipboardTest, EveryTextTargetIsServed) {
    ASSERT_TRUE(clipboard->set_text("caf\u00e9 \U0001F600").ok());
    struct Case {
        const char* target;
        std::string want;
    };
    const Case cases[] = {
        {"UTF8_STRING", "caf\u00e9 \U0001F600"},
        {"TEXT", "caf\u00e9 \U0001F600"},
        // Latin-1: what it cannot hold becomes "?".
        {"STRING", "caf\xe9 ?"},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(xclip_out(c.target, &code), c.want) << c.target;
        EXPECT_EQ(code, 0) << c.target;
    }
    std::string targets = xclip_out("TARGETS");
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " missing in " << targets;
    int code = 0;
    xclip_out("image/png", &code);
    EXPECT_NE(code, 0) << "a target that is not text is refused";
}

TEST_F(X11ClipboardTest, TwoReadersAtOnceEachGetTheWhole20MB) {
    const std::string text = text_of(20'000'000);
    ASSERT_TRUE(clipboard->set_text(text).ok());
    const std::string a = dir.at("a"), b = dir.at("b");
    pid_t pa = launch_xclip_out(a), pb = launch_xclip_out(b);
    EXPECT_EQ(finish(pa, 60s), 0);
    EXPECT_EQ(finish(pb, 60s), 0);
    EXPECT_TRUE(read_file(a) == text) << read_file(a).size();
    EXPECT_TRUE(read_file(b) == text) << read_file(b).size();
}

TEST_F(X11ClipboardTest, RequestorsThatStopOrDieHoldUpNobody) {
    const std::string text = text_of(100'000'000);
    ASSERT_TRUE(clipboard->set_text(text).ok());
    auto size_of = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : size_t(0);
    };
    // xclip writes what it has read so far to its output as it goes.
    const std::string killed = dir.at("killed"), stopped = dir.at("stopped");
    // One at a time, each acted on as soon as its first bytes arrive: waiting
    // for both at once let the first finish all 100 MB before its kill.
    pid_t s = launch_xclip_out(stopped);
    ASSERT_TRUE(wait_until([&] { return size_of(stopped) > 0; }, 30s));
    ::kill(s, SIGSTOP);
    // The stopped one does not hold up the next, which dies halfway.
    pid_t k = launch_xclip_out(killed);
    ASSERT_TRUE(wait_until([&] { return size_of(killed) > 0; }, 30s));
    ::kill(k, SIGKILL);
    finish(k, 10s);
    EXPECT_LT(size_of(killed), text.size()) << "the transfer had ended before the kill";

    // Another requestor is served in full while one still waits halfway.
    int code = 0;
    EXPECT_TRUE(xclip_out("", &code) == text);
    EXPECT_EQ(code, 0);
    ::kill(s, SIGCONT);
    EXPECT_EQ(finish(s, 60s), 0);
    auto own = clipboard->get_text();
    ASSERT_TRUE(own.ok()) << own.error();
    EXPECT_TRUE(*own == text);
    ASSERT_TRUE(clipboard->set_text("after").ok());
    EXPECT_EQ(xclip_out(), "after");
}

TEST_F(X11ClipboardTest, OwnershipGoesBackAndForthWithAnotherProgram) {
    ASSERT_TRUE(clipboard->set_text("ours 1").ok());
    xclip_in("theirs");
    EXPECT_EQ(xclip_out(), "theirs");
    auto got = clipboard->get_text();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, "theirs");
    ASSERT_TRUE(clipboard->set_text("ours 2").ok());
    EXPECT_EQ(xclip_out(), "ours 2");
    got = clipboard->get_text();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, "ours 2");
}

TEST_F(X11ClipboardTest, WhatOtherOwnersOfferIsReadAsText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* target;  // what xclip offers it as
        std::string want;    // the text, or the failure text
        bool ok;
    };
    const Case cases[] = {
        {"Latin-1 offered only as STRING", "\xe9t\xe9", "STRING", "\u00e9t\u00e9", true},
        {"bytes that are not UTF-8 offered as UTF8_STRING", "ab\xff\xfe", "UTF8_STRING",
         std::string(kClipboardNotConverted), false},
        {"a cut-off UTF-8 sequence", "ab\xe2\x82", "UTF8_STRING",
         std::string(kClipboardNotConverted), false},
        {"no text target at all", "\x89PNG", "image/png", std::string(kClipboardEmpty), false},
    };
    for (const Case& c : cases) {
        xclip_in(c.bytes, c.target);
        auto got = clipboard->get_text();
        EXPECT_EQ(got.ok(), c.ok) << c.name;
        EXPECT_EQ(got.ok() ? *got : got.error(), c.want) << c.name;
    }
}

TEST_F(X11ClipboardTest, NoOwnerIsAnEmptyClipboard) {
    auto got = clipboard->get_text();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), kClipboardEmpty);
}

TEST(X11ClipboardWithoutServer, EveryCallSaysTheClipboardIsNotSupported) {
    for (const char* display : {"", ":9999"}) {
        if (*display == '\0')
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display, 1);
        auto clipboard = make_x11_clipboard();
        auto got = clipboard->get_text();
        ASSERT_FALSE(got.ok()) << display;
        EXPECT_EQ(got.error(), kClipboardUnsupported) << display;
        auto set = clipboard->set_text("x");
        ASSERT_FALSE(set.ok()) << display;
        EXPECT_EQ(set.error(), kClipboardUnsupported) << display;
    }
}

// ---------------------------------------------------------------------------
// Owners that behave as xclip never does

// An X client of the test's own that takes the CLIPBOARD and answers every
// text request by announcing INCR; with pieces it then sends the text in
// pieces of that size, with none it sends nothing more, and when silent it
// does not answer at all.
class OddOwner {
  public:
    enum class Way { Pieces, StopAfterIncr, Silent };

    OddOwner(Way way, std::string text, size_t piece = 4096)
        : way_(way), text_(std::move(text)), piece_(piece) {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        utf8_ = atom("UTF8_STRING");
        incr_ = atom("INCR");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        auto* r =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
        owns_ = r != nullptr && r->owner == window_;
        std::free(r);
        thread_ = std::thread([this] { serve(); });
    }
    ~OddOwner() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        xcb_disconnect(c_);
    }
    bool owns() const { return owns_; }

  private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    void serve() {
        while (!stop_) {
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (e == nullptr) {
                pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
                ::poll(&p, 1, 20);
                continue;
            }
            const uint8_t type = e->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST && way_ != Way::Silent)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
            if (type == XCB_PROPERTY_NOTIFY && way_ == Way::Pieces) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->state == XCB_PROPERTY_DELETE && p->window == requestor_ &&
                    p->atom == property_ && sent_ <= text_.size()) {
                    const size_t n = std::min(piece_, text_.size() - sent_);
                    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor_, property_, utf8_, 8,
                                        uint32_t(n), text_.data() + sent_);
                    sent_ += n == 0 ? 1 : n;
                    xcb_flush(c_);
                }
            }
            std::free(e);
        }
    }

    void answer(const xcb_selection_request_event_t& r) {
        xcb_atom_t property = r.property;
        if (r.target == targets_) {
            const xcb_atom_t offered[] = {targets_, utf8_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, XCB_ATOM_ATOM,
                                32, 2, offered);
        } else if (r.target == utf8_) {
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c_, r.requestor, XCB_CW_EVENT_MASK, &mask);
            const uint32_t size = uint32_t(text_.size());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, incr_, 32, 1,
                                &size);
            requestor_ = r.requestor;
            property_ = r.property;
            sent_ = 0;
        } else {
            property = XCB_ATOM_NONE;
        }
        send_selection_notify(c_, r, property);
        xcb_flush(c_);
    }

    Way way_;
    std::string text_;
    size_t piece_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0, incr_ = 0;
    bool owns_ = false;
    xcb_window_t requestor_ = 0;
    xcb_atom_t property_ = 0;
    size_t sent_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

TEST_F(X11ClipboardTest, SmallTextsInIncrPiecesArriveWhole) {
    struct Case {
        size_t bytes, piece;
    };
    for (const Case& c : {Case{20'000, 4096}, Case{1, 1}, Case{10'000, 1}, Case{5000, 5000}}) {
        const std::string text = text_of(c.bytes);
        OddOwner owner(OddOwner::Way::Pieces, text, c.piece);
        ASSERT_TRUE(owner.owns());
        auto got = clipboard->get_text();
        ASSERT_TRUE(got.ok()) << got.error() << " " << c.bytes << " in " << c.piece;
        EXPECT_TRUE(*got == text) << c.bytes << " in " << c.piece;
    }
}

TEST_F(X11ClipboardTest, AnOwnerThatFallsSilentIsGivenUpOnAfterTwoSeconds) {
    for (OddOwner::Way way : {OddOwner::Way::Silent, OddOwner::Way::StopAfterIncr}) {
        OddOwner owner(way, "never sent");
        ASSERT_TRUE(owner.owns());
        const auto start = std::chrono::steady_clock::now();
        auto got = clipboard->get_text();
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error(), kClipboardHeld);
        EXPECT_GE(waited, 1900ms);
        EXPECT_LT(waited, 8s);
    }
    // The next owner is read as usual: nothing of the abandoned reads is
    // taken for its answer.
    xclip_in("fresh");
    auto got = clipboard->get_text();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, "fresh");
}

}  // namespace
}  // namespace tsry
