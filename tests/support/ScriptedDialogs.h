#pragma once
// A dialog service that answers from the test: each kind of dialog runs the
// function the test set, and a dialog the test did not expect is cancelled and
// counted, so no test ever waits on a dialog.

#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace testsupport {

class ScriptedDialogs : public DialogService {
public:
    std::function<bool(TOpenDialog&)> OpenFile;
    std::function<bool(TSaveDialog&)> SaveFile;
    std::function<bool(TFontDialog&)> ChooseFont;
    // Given the question, the index of the button to press.
    std::function<int(const TQuestion&)> Answer;

    // The questions asked, in order, and the dialogs that found no answer.
    std::vector<TQuestion> Questions;
    int Unexpected = 0;

    bool RunFileDialog(TFileDialog& dialog) override {
        if (dialog.Saving() && SaveFile) return SaveFile(static_cast<TSaveDialog&>(dialog));
        if (!dialog.Saving() && OpenFile) return OpenFile(static_cast<TOpenDialog&>(dialog));
        ++Unexpected;
        return false;
    }
    bool RunFontDialog(TFontDialog& dialog) override {
        if (ChooseFont) return ChooseFont(dialog);
        ++Unexpected;
        return false;
    }
    int Ask(const TQuestion& question) override {
        Questions.push_back(question);
        if (Answer) return Answer(question);
        ++Unexpected;
        return question.EscapeButton;
    }
};

}  // namespace testsupport
