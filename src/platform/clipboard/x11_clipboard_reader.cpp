#include "platform/clipboard/x11_clipboard_reader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "base/utf8.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/selection_text.h"

namespace tsry {
namespace {

using Clock = std::chrono::steady_clock;

// Property reads take the whole value at once: the length is in 4-byte
// units, and this many stays clear of overflow in the server's arithmetic.
constexpr uint32_t kWholeProperty = 0x1FFFFFFF;
// A size announced by INCR is a lower bound; what is reserved ahead of the
// data stays below this.
constexpr size_t kMostReserved = size_t(1) << 30;

class Reader {
  public:
    Reader(X11Connection& x, std::chrono::milliseconds patience)
        : x_(x), patience_(patience), deadline_(Clock::now() + patience) {}

    Result<std::string, std::string> read() {
        forget_old_events();
        auto owner = x_.clipboard_owner();
        if (!owner) return lost();
        if (*owner == XCB_WINDOW_NONE) return Err{std::string(kClipboardEmpty)};
        auto time = server_time();
        if (!time) return failure();
        time_ = *time;

        auto targets = text_targets();
        if (!targets) return failure();
        for (xcb_atom_t target : *targets) {
            auto converted = convert(target);
            if (!converted) return failure();
            if (!*converted) continue;
            return receive(target);
        }
        return Err{std::string(kClipboardEmpty)};
    }

  private:
    enum class Trouble { Silent, Lost };

    Err<std::string> lost() const { return Err{clipboard_unknown_error(x_.breakage())}; }
    Err<std::string> failure() const {
        if (trouble_ == Trouble::Lost) return lost();
        return Err{std::string(kClipboardHeld)};
    }
    void progress() { deadline_ = Clock::now() + patience_; }

    // Events left from an earlier read that gave up (a late answer, a late
    // piece) must not be taken for this read's.
    void forget_old_events() {
        while (XcbPtr<xcb_generic_event_t> e{xcb_poll_for_event(x_.xcb())}) {
        }
        xcb_delete_property(x_.xcb(), x_.window(), x_.atoms().transfer);
    }

    // The next event, or why none came.
    XcbPtr<xcb_generic_event_t> wait() {
        auto e = x_.next_event(deadline_);
        if (!e) trouble_ = x_.broken() ? Trouble::Lost : Trouble::Silent;
        return e;
    }

    // The server's time now: owners refuse requests stamped before they
    // took the selection, and answers carry the stamp back.
    std::optional<xcb_timestamp_t> server_time() {
        x_.ask_time();
        while (auto e = wait()) {
            if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
            if (p->window == x_.window() && p->atom == x_.atoms().clock) return p->time;
        }
        return std::nullopt;
    }

    // Asks the owner to put the selection as `target` into our property:
    // whether it did (false: refused), none when it did not answer.
    std::optional<bool> convert(xcb_atom_t target) {
        const SelectionAtoms& a = x_.atoms();
        xcb_convert_selection(x_.xcb(), x_.window(), a.clipboard, target, a.transfer, time_);
        xcb_flush(x_.xcb());
        progress();
        while (auto e = wait()) {
            if ((e->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e.get());
            // An answer to an earlier request carries that request's time.
            if (n->requestor != x_.window() || n->selection != a.clipboard || n->target != target ||
                (n->time != time_ && n->time != XCB_CURRENT_TIME))
                continue;
            return n->property != XCB_ATOM_NONE;
        }
        return std::nullopt;
    }

    // The text targets to ask for, best first: those of UTF8_STRING, STRING
    // and TEXT that the owner lists among its TARGETS, or all three when it
    // will not list them. None when the owner did not answer.
    std::optional<std::vector<xcb_atom_t>> text_targets() {
        const SelectionAtoms& a = x_.atoms();
        std::vector<xcb_atom_t> wanted = {a.utf8_string, XCB_ATOM_STRING, a.text};
        const std::optional<bool> listed = convert(a.targets);
        if (!listed) return std::nullopt;
        if (!*listed) return wanted;
        auto list = take_property();
        if (!list) {
            trouble_ = Trouble::Lost;
            return std::nullopt;
        }
        const int bytes = xcb_get_property_value_length(list.get());
        if (list->format != 32 || bytes <= 0) return wanted;
        std::span<const xcb_atom_t> offered(
            static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get())), size_t(bytes) / 4);
        std::erase_if(wanted, [&](xcb_atom_t t) {
            return std::find(offered.begin(), offered.end(), t) == offered.end();
        });
        return wanted;
    }

    // Reads and deletes our property; none when the connection broke.
    XcbPtr<xcb_get_property_reply_t> take_property() {
        return XcbPtr<xcb_get_property_reply_t>(
            xcb_get_property_reply(x_.xcb(),
                                   xcb_get_property(x_.xcb(), 1, x_.window(), x_.atoms().transfer,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty),
                                   nullptr));
    }

    static std::string_view bytes_of(const xcb_get_property_reply_t& r) {
        const int len = xcb_get_property_value_length(&r);
        return {static_cast<const char*>(xcb_get_property_value(&r)), size_t(std::max(len, 0))};
    }

    // The converted text in our property, whole or in INCR pieces.
    Result<std::string, std::string> receive(xcb_atom_t target) {
        auto first = take_property();
        if (!first) return lost();
        xcb_atom_t type = first->type;
        std::string data;
        if (type == x_.atoms().incr) {
            if (first->format == 32 && xcb_get_property_value_length(first.get()) >= 4) {
                const uint32_t size =
                    *static_cast<const uint32_t*>(xcb_get_property_value(first.get()));
                data.reserve(std::min<size_t>(size, kMostReserved));
            }
            first.reset();
            auto t = receive_pieces(data);
            if (!t) return failure();
            type = *t;
        } else {
            data.assign(bytes_of(*first));
            first.reset();
        }
        return decode(target, type, std::move(data));
    }

    // Deleting the INCR property asked for the first piece; each piece is
    // read and deleted in turn until an empty one ends the transfer. The
    // type of the pieces, or none when the owner fell silent.
    std::optional<xcb_atom_t> receive_pieces(std::string& data) {
        progress();
        xcb_atom_t type = XCB_ATOM_NONE;
        while (auto e = wait()) {
            if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
            if (p->window != x_.window() || p->atom != x_.atoms().transfer ||
                p->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            auto piece = take_property();
            if (!piece) {
                trouble_ = Trouble::Lost;
                return std::nullopt;
            }
            // A notice with no value behind it any more is not the end of
            // the text: only an empty value is.
            if (piece->type == XCB_ATOM_NONE) continue;
            progress();
            const std::string_view bytes = bytes_of(*piece);
            if (bytes.empty()) return type == XCB_ATOM_NONE ? piece->type : type;
            type = piece->type;
            data.append(bytes);
        }
        return std::nullopt;
    }

    // The owner's bytes as valid UTF-8. STRING is Latin-1, and so is what
    // TEXT brings in any type but UTF8_STRING (COMPOUND_TEXT starts out as
    // Latin-1).
    Result<std::string, std::string> decode(xcb_atom_t target, xcb_atom_t type,
                                            std::string data) const {
        if (data.empty()) return Err{std::string(kClipboardEmpty)};
        const SelectionAtoms& a = x_.atoms();
        const bool latin1 =
            type == XCB_ATOM_STRING || (target != a.utf8_string && type != a.utf8_string);
        if (latin1) return latin1_to_utf8(data);
        if (check_utf8(data).state != Utf8State::Complete)
            return Err{std::string(kClipboardNotConverted)};
        return data;
    }

    X11Connection& x_;
    std::chrono::milliseconds patience_;
    Clock::time_point deadline_;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    Trouble trouble_ = Trouble::Silent;
};

}  // namespace

Result<std::string, std::string> read_clipboard(X11Connection& x,
                                                std::chrono::milliseconds patience) {
    return Reader(x, patience).read();
}

}  // namespace tsry
