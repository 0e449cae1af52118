/*
 * Picks the input method's destination from the overlay alone: a focused field wins, then a find
 * bar's document, else nowhere.
 */
#include "ui/state/ime_target.h"

#include "ui/state/app.h"

namespace tsry {

ImeTarget ime_target(const ModalState& modal) {
    if (!modal.overlay) return ImeTarget::Document;
    const Overlay& o = *modal.overlay;
    if (o.has_focus && overlay_has_text_field(o.kind)) return ImeTarget::Field;
    return is_find_kind(o.kind) ? ImeTarget::Document : ImeTarget::Nowhere;
}

}  // namespace tsry
