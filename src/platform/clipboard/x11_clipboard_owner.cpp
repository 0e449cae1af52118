#include "platform/clipboard/x11_clipboard_owner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "base/check.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/selection_text.h"
#include "platform/clipboard/x11_connection.h"

namespace tsry {

namespace {

using Clock = std::chrono::steady_clock;

// The size of one INCR piece. Each piece costs the requestor a round trip,
// but xclip reads large pieces slowly (20 MB in 4 MiB pieces took twice as
// long as in 256 KiB ones), and while a piece is written the thread answers
// nobody else.
constexpr size_t kPieceBytes = size_t(256) << 10;

}  // namespace

// The serving thread's body and all of its state.
class OwnerLoop {
  public:
    explicit OwnerLoop(X11ClipboardOwner& owner)
        : owner_(owner),
          x_(*owner.x_),
          c_(x_.xcb()),
          a_(x_.atoms()),
          piece_(std::min(kPieceBytes, x_.max_property_bytes())) {}

    void run() {
        for (;;) {
            while (XcbPtr<xcb_generic_event_t> e{xcb_poll_for_event(c_)}) handle(*e);
            if (x_.broken()) return answer_until_stopped();
            if (!take_mail()) return;
            xcb_flush(c_);
            // Writing a large piece may have read events into XCB's queue
            // without leaving anything on the socket for poll to see.
            if (XcbPtr<xcb_generic_event_t> e{xcb_poll_for_queued_event(c_)}) {
                handle(*e);
                continue;
            }
            std::array<pollfd, 2> fds = {pollfd{x_.fd(), POLLIN, 0},
                                         pollfd{owner_.wake_fd_, POLLIN, 0}};
            if (::poll(fds.data(), fds.size(), poll_timeout()) < 0 && errno != EINTR) return;
            if (fds[1].revents & POLLIN) {
                uint64_t n;
                [[maybe_unused]] ssize_t r = ::read(owner_.wake_fd_, &n, sizeof n);
            }
            drop_idle_transfers();
        }
    }

  private:
    // One INCR transfer in progress: the requestor deletes each piece from
    // its property to ask for the next.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> data;  // kept even after the selection is lost
        size_t sent = 0;                          // bytes written so far
        Clock::time_point deadline;               // dropped when not asked again by then
    };

    // --- The UI thread's mail.

    // Takes a text to own, if one waits; false once the thread is to stop.
    bool take_mail() {
        std::lock_guard lock(owner_.mailbox_.mutex);
        X11ClipboardOwner::Mailbox& m = owner_.mailbox_;
        if (m.stop) return false;
        if (m.wanted) {
            pending_ = std::move(m.wanted);
            pending_number_ = m.asked;
            // Owning needs a time stamp; the answer comes as PropertyNotify.
            x_.ask_time();
        }
        return true;
    }

    void answer(Status<std::string> status) {
        std::lock_guard lock(owner_.mailbox_.mutex);
        owner_.mailbox_.done = pending_number_;
        owner_.mailbox_.answer = std::move(status);
        owner_.mailbox_.answered.notify_all();
        pending_.reset();
    }

    // The connection broke: every later request fails, until the end.
    void answer_until_stopped() {
        const std::string why = clipboard_unknown_error(x_.breakage());
        X11ClipboardOwner::Mailbox& m = owner_.mailbox_;
        std::unique_lock lock(m.mutex);
        for (;;) {
            if (m.wanted || pending_) {
                m.wanted.reset();
                pending_.reset();
                m.done = m.asked;
                m.answer = Err{why};
                m.answered.notify_all();
            }
            if (m.stop) return;
            lock.unlock();
            pollfd p{owner_.wake_fd_, POLLIN, 0};
            ::poll(&p, 1, -1);
            uint64_t n;
            [[maybe_unused]] ssize_t r = ::read(owner_.wake_fd_, &n, sizeof n);
            lock.lock();
        }
    }

    // --- Events.

    void handle(const xcb_generic_event_t& e) {
        switch (e.response_type & 0x7F) {
            case 0: {
                // Mostly BadWindow from a requestor that went away while its
                // answer was on the way.
                const auto& error = reinterpret_cast<const xcb_generic_error_t&>(e);
                drop_transfers_of(error.resource_id);
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                if (p.window == x_.window() && p.atom == a_.clock) {
                    if (pending_ && p.state == XCB_PROPERTY_NEW_VALUE) take_selection(p.time);
                } else if (p.state == XCB_PROPERTY_DELETE) {
                    send_next_piece(p.window, p.atom);
                }
                break;
            }
            case XCB_SELECTION_REQUEST:
                answer_request(reinterpret_cast<const xcb_selection_request_event_t&>(e));
                break;
            case XCB_SELECTION_CLEAR: {
                const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(e);
                // A notice of a loss the thread has already made good (it
                // took the selection back since) is stale.
                if (clear.selection == a_.clipboard && x_.clipboard_owner() != x_.window()) {
                    text_.reset();
                    latin1_.reset();
                }
                break;
            }
            case XCB_DESTROY_NOTIFY:
                drop_transfers_of(reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window);
                break;
            default:
                break;
        }
    }

    void take_selection(xcb_timestamp_t time) {
        xcb_set_selection_owner(c_, x_.window(), a_.clipboard, time);
        const std::optional<xcb_window_t> owner = x_.clipboard_owner();
        if (!owner) return answer(Err{clipboard_unknown_error(x_.breakage())});
        if (*owner != x_.window()) return answer(Err{std::string(kClipboardHeld)});
        text_ = pending_;
        latin1_.reset();
        since_ = time;
        answer(ok_unit());
    }

    // --- Answering requestors.

    void answer_request(const xcb_selection_request_event_t& r) {
        // Requestors from before ICCCM name no property: the target is it.
        const xcb_atom_t property = r.property == XCB_ATOM_NONE ? r.target : r.property;
        const bool ours = text_ && r.selection == a_.clipboard &&
                          (r.time == XCB_CURRENT_TIME || r.time >= since_);
        const bool served = ours && serve(r.requestor, property, r.target);
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r.time;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.property = served ? property : xcb_atom_t(XCB_ATOM_NONE);
        xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&n));
    }

    // Writes the target's value into the requestor's property; false for a
    // target the thread does not serve.
    bool serve(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        if (target == a_.targets) {
            const std::array<xcb_atom_t, 5> targets = {a_.targets, a_.timestamp, a_.utf8_string,
                                                       XCB_ATOM_STRING, a_.text};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(targets.size()), targets.data());
            return true;
        }
        if (target == a_.timestamp) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                                32, 1, &since_);
            return true;
        }
        if (target == a_.utf8_string || target == a_.text) {
            send(requestor, property, a_.utf8_string, text_);
            return true;
        }
        if (target == XCB_ATOM_STRING) {
            if (!latin1_) latin1_ = std::make_shared<const std::string>(utf8_to_latin1(*text_));
            send(requestor, property, XCB_ATOM_STRING, latin1_);
            return true;
        }
        return false;
    }

    // Whole when one request can carry it, else announced as INCR and sent
    // in pieces as the requestor asks for them.
    void send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
              std::shared_ptr<const std::string> data) {
        if (data->size() <= x_.max_property_bytes()) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                uint32_t(data->size()), data->data());
            return;
        }
        std::erase_if(transfers_, [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        // The requestor's deletions are watched from before the INCR value
        // is there to delete; its end ends the transfer.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &mask);
        const uint32_t size =
            uint32_t(std::min<size_t>(data->size(), std::numeric_limits<uint32_t>::max()));
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, a_.incr, 32, 1, &size);
        transfers_.push_back(Transfer{requestor, property, type, std::move(data), 0,
                                      Clock::now() + owner_.idle_requestor_});
    }

    void send_next_piece(xcb_window_t requestor, xcb_atom_t property) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (it == transfers_.end()) return;
        const size_t n = std::min(piece_, it->data->size() - it->sent);
        // The last piece is empty: it tells the requestor the text is whole.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, it->type, 8,
                            uint32_t(n), it->data->data() + it->sent);
        it->sent += n;
        it->deadline = Clock::now() + owner_.idle_requestor_;
        if (n == 0) {
            transfers_.erase(it);
            stop_watching(requestor);
        }
    }

    void drop_transfers_of(xcb_window_t window) {
        std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == window; });
    }

    void drop_idle_transfers() {
        const auto now = Clock::now();
        std::vector<xcb_window_t> idle;
        for (const Transfer& t : transfers_)
            if (t.deadline <= now) idle.push_back(t.requestor);
        std::erase_if(transfers_, [&](const Transfer& t) { return t.deadline <= now; });
        for (xcb_window_t w : idle) stop_watching(w);
    }

    void stop_watching(xcb_window_t requestor) {
        for (const Transfer& t : transfers_)
            if (t.requestor == requestor) return;
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
    }

    // Milliseconds until the first transfer's deadline; -1 without one.
    int poll_timeout() const {
        if (transfers_.empty()) return -1;
        auto first = transfers_.front().deadline;
        for (const Transfer& t : transfers_) first = std::min(first, t.deadline);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
        return int(std::clamp<int64_t>(left, 0, 60'000));
    }

    X11ClipboardOwner& owner_;
    X11Connection& x_;
    xcb_connection_t* c_;
    const SelectionAtoms& a_;
    const size_t piece_;

    std::shared_ptr<const std::string> text_;     // the owned text; none when not owning
    std::shared_ptr<const std::string> latin1_;   // its STRING form, made when first asked for
    xcb_timestamp_t since_ = XCB_CURRENT_TIME;    // when the selection was taken
    std::shared_ptr<const std::string> pending_;  // to own once the server's time arrives
    uint64_t pending_number_ = 0;
    std::vector<Transfer> transfers_;
};

Result<std::unique_ptr<X11ClipboardOwner>, std::string> X11ClipboardOwner::start(
    std::chrono::milliseconds idle_requestor) {
    auto x = X11Connection::open();
    if (!x) return Err{std::move(x).error()};
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) return Err{std::string(std::strerror(errno))};
    std::unique_ptr<X11ClipboardOwner> owner(
        new X11ClipboardOwner(std::move(x).value(), fd, idle_requestor));
    // std::thread reports a failed start by throwing; a program that cannot
    // start threads cannot go on.
    try {
        owner->thread_ = std::thread([o = owner.get()] { OwnerLoop(*o).run(); });
    } catch (const std::system_error&) {
        invariant_failed("cannot start the clipboard thread");
    }
    return owner;
}

X11ClipboardOwner::X11ClipboardOwner(std::unique_ptr<X11Connection> x, int wake_fd,
                                     std::chrono::milliseconds idle_requestor)
    : x_(std::move(x)), window_(x_->window()), wake_fd_(wake_fd), idle_requestor_(idle_requestor) {}

X11ClipboardOwner::~X11ClipboardOwner() {
    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.stop = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    ::close(wake_fd_);
}

void X11ClipboardOwner::wake() const {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(wake_fd_, &one, sizeof one);
}

Status<std::string> X11ClipboardOwner::own(std::shared_ptr<const std::string> text,
                                           std::chrono::milliseconds limit) {
    std::unique_lock lock(mailbox_.mutex);
    const uint64_t number = ++mailbox_.asked;
    mailbox_.wanted = std::move(text);
    mailbox_.answer.reset();
    wake();
    if (!mailbox_.answered.wait_for(lock, limit, [&] { return mailbox_.done == number; })) {
        mailbox_.wanted.reset();
        return Err{std::string(kClipboardHeld)};
    }
    return std::move(*mailbox_.answer);
}

}  // namespace tsry
