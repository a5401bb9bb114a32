#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

// The two-pane result window of the corrective amplifier optimisation.
class TForm9 : public TForm {
public:
    explicit TForm9(QWidget* owner = nullptr);

    TMemo* Memo1;
    TMemo* Memo2;
};

extern TForm9* Form9;
