#pragma once
// Answers the client's message boxes from inside their modal loops and keeps what each said.

#include <string>
#include <vector>

#include "core/game_message_box.h"
#include "modal_script.h"
#include "platform/controls_common.h"

namespace community_test {

struct SeenBox {
    std::string text;
    std::string caption;
};

// Queues one answer per box (platform::IDOK, kIdcYes, ...); a step that finds no box waits for one.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<int> answers) : answers_(std::move(answers)) {
        if (!answers_.empty()) Step();
    }
    std::vector<SeenBox> seen;

private:
    void Step() {
        script_.Then([this](platform::Window& w) {
            auto* box = dynamic_cast<CGameMessageBoxDlg*>(&w);
            // A box already answered may still be up until its loop sees the answer.
            if (box != nullptr && !(box == lastBox_ && box->Text() == lastText_)) {
                seen.push_back({box->Text(), box->Caption()});
                lastBox_ = box;
                lastText_ = box->Text();
                box->PostMessage(platform::WM_COMMAND, std::uintptr_t(answers_[answered_++]));
            }
            if (answered_ < answers_.size()) Step();
        });
    }
    std::vector<int> answers_;
    std::size_t answered_ = 0;
    const CGameMessageBoxDlg* lastBox_ = nullptr;
    std::string lastText_;
    test_support::ModalScript script_;
};

}  // namespace community_test
