#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

// The two-pane result window of the impulse interference probability density.
class TForm8 : public TForm {
public:
    explicit TForm8(QWidget* owner = nullptr);

    TMemo* Memo1;
    TMemo* Memo2;
};

extern TForm8* Form8;
