#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

// The about window: one pane with the text about the program, read from
// "Text_ins.txt" when the window is created.
class TForm5 : public TForm {
public:
    // Throws EFOpenError, naming the file and the working directory, when the
    // about text cannot be read; start-up stops there.
    explicit TForm5(QWidget* owner = nullptr);

    TMemo* Memo1;
};

extern TForm5* Form5;
