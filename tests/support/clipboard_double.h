// A clipboard in memory that can be told to fail.
#pragma once

#include <optional>
#include <string>

#include "platform/clipboard/clipboard.h"

namespace tsry {

struct ClipboardState {
    std::string text;
    std::optional<std::string> fail;  // when set, every call fails with this text
};

class ClipboardDouble final : public Clipboard {
  public:
    explicit ClipboardDouble(std::shared_ptr<ClipboardState> state) : state_(std::move(state)) {}
    Result<std::string, std::string> get_text() override {
        if (state_->fail) return Err{*state_->fail};
        return state_->text;
    }
    Status<std::string> set_text(std::string text) override {
        if (state_->fail) return Err{*state_->fail};
        state_->text = std::move(text);
        return ok_unit();
    }

  private:
    std::shared_ptr<ClipboardState> state_;
};

}  // namespace tsry
